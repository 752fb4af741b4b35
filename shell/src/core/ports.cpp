/*
 * Tries the ports in ascending order and asks the system for one only when none of them binds.
 */
#include "core/ports.h"

namespace wyrmhold {

std::optional<std::uint16_t> choose_port(const PortProbe& probe, std::uint16_t first,
                                         std::uint16_t last) {
  // The counter is wider than a port, so that a `last` of 65535 still ends the loop instead of
  // wrapping to 0.
  for (std::uint32_t port = first; port <= last; ++port) {
    if (probe.can_bind(static_cast<std::uint16_t>(port))) return static_cast<std::uint16_t>(port);
  }
  return probe.system_assigned();
}

}  // namespace wyrmhold
