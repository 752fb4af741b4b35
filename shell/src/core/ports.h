#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace wyrmhold {

inline constexpr std::uint16_t kFirstServerPort = 3001;
inline constexpr std::uint16_t kLastServerPort = 3010;

// How a port is tried: a bind on every interface, and a bind at port 0.
struct PortProbe {
  std::function<bool(std::uint16_t)> can_bind;
  std::function<std::optional<std::uint16_t>()> system_assigned;
};

// The first port of [first, last] that binds, else one the system assigns,
// else nothing ("no free port available").
std::optional<std::uint16_t> choose_port(const PortProbe& probe,
                                         std::uint16_t first = kFirstServerPort,
                                         std::uint16_t last = kLastServerPort);

}  // namespace wyrmhold
