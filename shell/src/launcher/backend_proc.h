#pragma once

#include <mutex>
#include <optional>

#include "platform/posix/process.h"

namespace wyrmhold {

// The shell's one piece of shared state: the game-server process, if any.
class BackendProc {
 public:
  // Puts `child` in the slot; a handle it replaces is released, not killed.
  void record(std::optional<posix::ChildProcess> child);

  // Takes the handle out and kills its process. False when the slot was empty.
  bool stop();

 private:
  std::mutex mutex_;
  std::optional<posix::ChildProcess> child_;
};

}  // namespace wyrmhold
