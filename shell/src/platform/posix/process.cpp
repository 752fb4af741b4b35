/*
 * Starts other programs with posix_spawnp and finds the running executable. spawn builds the
 * argument and environment arrays from a launch record and returns without waiting for the child;
 * capture_output reads the child's output through a pipe to its end and then reaps it. A failed
 * start comes back as an empty optional.
 */
#include "platform/posix/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <system_error>
#include <vector>

extern char** environ;

namespace wyrmhold::posix {
namespace {

// The inherited environment with the record's additions replacing same-named entries.
std::vector<std::string> child_environment(const LaunchRecord& record) {
  std::vector<std::string> env;
  for (char** entry = environ; entry && *entry; ++entry) {
    const std::string_view item(*entry);
    // An entry without '=' counts as all name, since find gives npos. An inherited PORT=80 is
    // dropped when the record sets PORT, so the child sees one value.
    const auto name = item.substr(0, item.find('='));
    bool replaced = false;
    for (const auto& [key, value] : record.env) replaced = replaced || key == name;
    if (!replaced) env.emplace_back(item);
  }
  for (const auto& [key, value] : record.env) env.push_back(key + "=" + value);
  return env;
}

// The result borrows the strings' buffers: items must outlive it and stay unmodified. The closing
// null marks the end of the array for exec.
std::vector<char*> pointers(std::vector<std::string>& items) {
  std::vector<char*> out;
  for (auto& item : items) out.push_back(item.data());
  out.push_back(nullptr);
  return out;
}

class SpawnActions {
 public:
  SpawnActions() { posix_spawn_file_actions_init(&actions_); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

}  // namespace

void ChildProcess::kill() const {
  // A moved-from handle holds -1, and kill with -1 would signal every process the user may signal.
  if (pid_ > 0) ::kill(pid_, SIGKILL);
}

std::optional<ChildProcess> spawn(const LaunchRecord& record) {
  SpawnActions actions;
  if (record.working_dir) {
    std::error_code ignored;
    std::filesystem::create_directories(*record.working_dir, ignored);
    posix_spawn_file_actions_addchdir_np(actions.get(), record.working_dir->c_str());
  }
  std::vector<std::string> argv_items{record.program.string()};
  argv_items.insert(argv_items.end(), record.args.begin(), record.args.end());
  auto argv = pointers(argv_items);
  auto env_items = child_environment(record);
  auto envp = pointers(env_items);

  pid_t pid = -1;
  // A program without a slash is looked up on the search path.
  const int error =
      posix_spawnp(&pid, record.program.c_str(), actions.get(), nullptr, argv.data(), envp.data());
  if (error != 0) return std::nullopt;
  return ChildProcess(pid);
}

std::optional<std::string> capture_output(const std::string& program) {
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return std::nullopt;
  SpawnActions actions;
  // The copy on standard output survives exec; the pipe's own descriptors close there through
  // O_CLOEXEC.
  posix_spawn_file_actions_adddup2(actions.get(), pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(actions.get(), STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::string name = program;
  char* argv[] = {name.data(), nullptr};
  pid_t pid = -1;
  const int error = posix_spawnp(&pid, program.c_str(), actions.get(), nullptr, argv, environ);
  ::close(pipe_fds[1]);
  if (error != 0) {
    ::close(pipe_fds[0]);
    return std::nullopt;
  }
  std::string output;
  char buffer[4096];
  // read returns 0 only once every write end is closed, which is why the parent closed its own
  // after the spawn. Reading before waiting keeps a child with more output than the pipe holds
  // from blocking forever.
  for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    output.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipe_fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return output;
}

std::optional<std::filesystem::path> executable_path() {
  std::error_code ec;
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  return path;
}

}  // namespace wyrmhold::posix
