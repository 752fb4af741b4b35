/*
 * Runs the launcher against real processes and sockets: spawning a child from a launch record,
 * capturing a command's output, waiting for a port to be bound, and killing the recorded backend.
 * Children are checked through waitpid, which also reaps them, so an exit status can be collected
 * just once for each pid. The waiting tests pass in a string stream to see exactly what would be
 * printed.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "launcher/backend_proc.h"
#include "launcher/wait_for_backend.h"
#include "listener.h"
#include "platform/posix/net.h"
#include "platform/posix/process.h"
#include "temp_dir.h"

namespace wyrmhold {
namespace {

using namespace std::chrono_literals;

std::string read_all(const fs::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Waits for the child and tells whether SIGKILL ended it.
bool killed_by_sigkill(pid_t pid) {
  int status = 0;
  // Blocks until the child ends, so a child that was never killed holds the test up until it exits
  // by itself.
  if (::waitpid(pid, &status, 0) != pid) return false;
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// With WNOHANG, waitpid returns 0 only while the child exists and has not ended. An ended child
// gives its pid and is reaped here; a pid that is not our child gives -1. Both count as not
// running.
bool still_running(pid_t pid) {
  int status = 0;
  return ::waitpid(pid, &status, WNOHANG) == 0;
}

posix::ChildProcess start_sleeper() {
  auto child = posix::spawn({"sleep", {"60"}, std::nullopt, {}});
  EXPECT_TRUE(child.has_value());
  return std::move(*child);
}

TEST(Spawn, ChildSeesTheLaunchEnvironmentAndWorkingDirectory) {
  TempDir tmp;
  const fs::path report = tmp.path() / "report.txt";
  const fs::path script = tmp.path() / "index.js";
  // The script is shell code despite its .js name, because the record below names /bin/sh as the
  // runtime. pwd must come first: the test reads line one as the working directory and the rest as
  // the environment.
  std::ofstream(script) << "pwd > '" << report.string() << "'\n"
                        << "env >> '" << report.string() << "'\n";
  const fs::path data_dir = tmp.path() / "home" / ".wyrmhold";  // parents missing too

  ::setenv("WYRMHOLD_INHERITED", "kept", 1);
  ::setenv("PORT", "9999", 1);  // replaced, not duplicated
  auto child = posix::spawn(launch_record("/bin/sh", script, 3004, "quill brackets", data_dir));
  ::unsetenv("PORT");
  ::unsetenv("WYRMHOLD_INHERITED");
  ASSERT_TRUE(child.has_value());
  int status = 0;
  // The report is complete only once the child has exited, so wait before reading it.
  ASSERT_EQ(::waitpid(child->pid(), &status, 0), child->pid());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  std::istringstream lines(read_all(report));
  std::string cwd;
  std::getline(lines, cwd);
  EXPECT_EQ(fs::path(cwd), data_dir);
  // A multimap keeps repeated names. Had the launcher appended its own PORT beside the inherited
  // 9999, the count would be 2; a plain map would hide that.
  std::multimap<std::string, std::string> env;
  for (std::string line; std::getline(lines, line);) {
    const auto eq = line.find('=');
    if (eq != std::string::npos) env.emplace(line.substr(0, eq), line.substr(eq + 1));
  }
  EXPECT_EQ(env.count("PORT"), 1u);
  EXPECT_EQ(env.find("PORT")->second, "3004");
  EXPECT_EQ(env.find("DM_MASTER_PASSWORD")->second, "quill brackets");
  EXPECT_EQ(env.find("VTT_DATA_DIR")->second, data_dir.string());
  EXPECT_EQ(env.find("WYRMHOLD_INHERITED")->second, "kept");
}

TEST(Spawn, FailuresStartNothing) {
  TempDir tmp;
  std::ofstream(tmp.path() / "file") << "x";
  struct Case {
    const char* name;
    LaunchRecord record;
  };
  // In the last case the runtime exists, but "file" is a regular file, so no directory can be made
  // beneath it. That leaves the data directory as the reason for failure.
  const Case cases[] = {
      {"missing runtime on the search path",
       launch_record("wyrmhold-no-such-node", "/x/index.js", 3001, "pw", std::nullopt)},
      {"missing runtime by path",
       launch_record(tmp.path() / "node", "/x/index.js", 3001, "pw", std::nullopt)},
      {"data directory that cannot be created",
       launch_record("/bin/true", "/x/index.js", 3001, "pw", tmp.path() / "file" / "data")},
  };
  for (const auto& c : cases) EXPECT_FALSE(posix::spawn(c.record).has_value()) << c.name;
}

TEST(CaptureOutput, RunsACommandAndReportsFailure) {
  EXPECT_EQ(posix::capture_output("true"), "");
  // A non-zero exit gives nullopt, which differs from the empty string of a command that succeeds
  // silently.
  EXPECT_EQ(posix::capture_output("false"), std::nullopt);
  EXPECT_EQ(posix::capture_output("wyrmhold-no-such-command"), std::nullopt);
  const auto uname = posix::capture_output("uname");
  ASSERT_TRUE(uname.has_value());
  EXPECT_EQ(*uname, "Linux\n");
}

std::uint16_t unused_port() {
  auto port = posix::system_assigned_port();
  EXPECT_TRUE(port.has_value());
  return *port;
}

TEST(WaitForBackend, ListenerThatAppearsLateIsFoundWithoutAMessage) {
  const std::uint16_t port = unused_port();
  // The port stays closed for the first 700 ms, so the wait has to outlast refused connections.
  // The listener then stays up for 3 s, and the jthread joins on leaving the test, which therefore
  // takes about 3.7 s.
  std::jthread late_server([port] {
    std::this_thread::sleep_for(700ms);
    Listener server(port);
    ASSERT_TRUE(server.bound());
    std::this_thread::sleep_for(3s);
  });
  std::ostringstream errors;
  EXPECT_EQ(wait_for_backend(port, errors, 10s), WaitOutcome::kBound);
  EXPECT_EQ(errors.str(), "");
}

TEST(WaitForBackend, NoListenerGivesExactlyOneLineAtTheDeadline) {
  const std::uint16_t port = unused_port();
  std::ostringstream errors;
  EXPECT_EQ(wait_for_backend(port, errors, 1s), WaitOutcome::kDeadline);
  EXPECT_EQ(errors.str(), "[shell] backend never bound :" + std::to_string(port) + "\n");
}

TEST(WaitForBackend, StopRequestEndsTheWaitQuietly) {
  std::stop_source stop;
  // The stop is requested before the wait begins, so kStopped must come back without the 10 s
  // deadline running out.
  stop.request_stop();
  std::ostringstream errors;
  EXPECT_EQ(wait_for_backend(unused_port(), errors, 10s, stop.get_token()), WaitOutcome::kStopped);
  EXPECT_EQ(errors.str(), "");
}

TEST(BackendProc, CloseKillsTheChildOnceAndASecondCloseDoesNothing) {
  BackendProc backend;
  EXPECT_FALSE(backend.stop()) << "an empty slot";
  auto child = start_sleeper();
  // Take the pid now, as the handle is moved into the backend next.
  const pid_t pid = child.pid();
  backend.record(std::move(child));
  EXPECT_TRUE(backend.stop());
  EXPECT_TRUE(killed_by_sigkill(pid));
  EXPECT_FALSE(backend.stop());
}

TEST(BackendProc, ReplacedHandleIsReleasedNotKilled) {
  BackendProc backend;
  auto first = start_sleeper();
  const pid_t first_pid = first.pid();
  backend.record(std::move(first));
  auto second = start_sleeper();
  const pid_t second_pid = second.pid();
  backend.record(std::move(second));

  // Gives a mistaken kill of the first child time to show before it is checked.
  std::this_thread::sleep_for(100ms);
  EXPECT_TRUE(still_running(first_pid));
  EXPECT_TRUE(backend.stop());
  EXPECT_TRUE(killed_by_sigkill(second_pid));
  // The backend no longer holds the first child, so the test has to kill and reap it itself.
  EXPECT_TRUE(still_running(first_pid));
  ::kill(first_pid, SIGKILL);
  ::waitpid(first_pid, nullptr, 0);
}

}  // namespace
}  // namespace wyrmhold
