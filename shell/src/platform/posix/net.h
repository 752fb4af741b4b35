#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "core/ports.h"

namespace wyrmhold::posix {

// Binds a TCP listener on 0.0.0.0 at `port` and closes it at once.
bool can_bind(std::uint16_t port);

// The port the system assigns to a bind at port 0 on 0.0.0.0.
std::optional<std::uint16_t> system_assigned_port();

// The probe the launcher uses to choose the server port.
PortProbe port_probe();

// True when 127.0.0.1 at `port` accepted a TCP connection within `timeout`.
bool accepts_connection(std::uint16_t port, std::chrono::milliseconds timeout);

}  // namespace wyrmhold::posix
