#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wyrmhold {

// The first IPv4 address of `ifconfig` output that other devices can reach:
// loopback (127.) and link-local (169.254.) addresses are passed over.
std::optional<std::string> lan_address_from_ifconfig(std::string_view output);

// "http://127.0.0.1:<port>/": how this machine reaches the game server.
std::string local_url(std::uint16_t port);

// "http://<address>:<port>/": how the other devices at the table reach it.
std::string lan_url(std::string_view address, std::uint16_t port);

}  // namespace wyrmhold
