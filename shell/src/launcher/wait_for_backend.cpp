/*
 * Polls the server's port until it answers, time runs out or a stop is requested. The stop flag is
 * read once per round, so a request takes effect after the current probe and sleep.
 */
#include "launcher/wait_for_backend.h"

#include <thread>

#include "core/launch.h"
#include "platform/posix/net.h"

namespace wyrmhold {

WaitOutcome wait_for_backend(std::uint16_t port, std::ostream& errors,
                             std::chrono::milliseconds deadline, std::stop_token stop) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  while (!stop.stop_requested()) {
    // Checked before probing, so a deadline of zero reports failure without a single attempt.
    if (std::chrono::steady_clock::now() >= until) {
      errors << never_bound_line(port) << std::flush;
      return WaitOutcome::kDeadline;
    }
    if (posix::accepts_connection(port, kProbeInterval)) return WaitOutcome::kBound;
    std::this_thread::sleep_for(kProbeInterval);
  }
  return WaitOutcome::kStopped;
}

}  // namespace wyrmhold
