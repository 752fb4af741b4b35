#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "core/launch.h"

namespace wyrmhold::posix {

// A handle on a started child. Releasing it (destruction) leaves the process
// running; only kill() ends it.
class ChildProcess {
 public:
  explicit ChildProcess(pid_t pid) : pid_(pid) {}
  ChildProcess(ChildProcess&& other) noexcept : pid_(std::exchange(other.pid_, -1)) {}
  ChildProcess& operator=(ChildProcess&& other) noexcept {
    pid_ = std::exchange(other.pid_, -1);
    return *this;
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() = default;

  pid_t pid() const { return pid_; }

  // SIGKILL without waiting; a failing kill is ignored.
  void kill() const;

 private:
  pid_t pid_;
};

// Starts the record's program with the inherited standard streams. When the
// record has a working directory it is created first (errors ignored); a
// directory that still cannot be entered makes the start fail.
std::optional<ChildProcess> spawn(const LaunchRecord& record);

// Runs `program` (looked up on the search path) without arguments and returns
// its standard output, or nothing when it could not run or failed.
std::optional<std::string> capture_output(const std::string& program);

// The running executable's path, when the system can tell it.
std::optional<std::filesystem::path> executable_path();

}  // namespace wyrmhold::posix
