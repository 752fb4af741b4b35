/*
 * Keeps the server's handle in one slot under a mutex, so recording and stopping cannot
 * interleave.
 */
#include "launcher/backend_proc.h"

namespace wyrmhold {

void BackendProc::record(std::optional<posix::ChildProcess> child) {
  std::lock_guard lock(mutex_);
  child_ = std::move(child);
}

bool BackendProc::stop() {
  std::lock_guard lock(mutex_);
  // Emptying the slot before the kill makes a second stop() return false.
  auto child = std::exchange(child_, std::nullopt);
  if (!child) return false;
  child->kill();
  return true;
}

}  // namespace wyrmhold
