#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <stop_token>

namespace wyrmhold {

inline constexpr std::chrono::seconds kBackendDeadline{30};
inline constexpr std::chrono::milliseconds kProbeInterval{200};

enum class WaitOutcome { kBound, kDeadline, kStopped };

// Probes 127.0.0.1:`port` every 200 ms until it accepts a connection or the
// deadline passes; at the deadline writes the one "never bound" line to `errors`.
// A stop request (the window closed meanwhile) ends the wait quietly.
WaitOutcome wait_for_backend(std::uint16_t port, std::ostream& errors,
                             std::chrono::milliseconds deadline = kBackendDeadline,
                             std::stop_token stop = {});

}  // namespace wyrmhold
