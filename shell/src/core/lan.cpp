/*
 * Picks an address out of `ifconfig` output line by line and builds the two URLs under which the
 * game server is reached. The output is first made valid UTF-8, because the white-space helpers
 * work on code points.
 */
#include "core/lan.h"

#include "core/utf8.h"

namespace wyrmhold {

std::optional<std::string> lan_address_from_ifconfig(std::string_view output) {
  // `rest`, `line` and `address` are views into this string, so it must outlive the loop, and the
  // result is returned as a copy.
  const std::string text = to_valid_utf8(output);
  std::string_view rest = text;
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    line = trim_leading_space(line);
    if (!line.starts_with("inet ")) continue;  // inet6 lines never qualify
    std::string_view address = nth_field(line, 1);
    if (address.empty()) return std::nullopt;
    // Old net-tools print "inet addr:192.168.1.20"; the prefix is not part of the address.
    if (address.starts_with("addr:")) address.remove_prefix(5);
    if (address.starts_with("127.") || address.starts_with("169.254.")) continue;
    return std::string(address);
  }
  return std::nullopt;
}

std::string local_url(std::uint16_t port) {
  return "http://127.0.0.1:" + std::to_string(port) + "/";
}

std::string lan_url(std::string_view address, std::uint16_t port) {
  return "http://" + std::string(address) + ":" + std::to_string(port) + "/";
}

}  // namespace wyrmhold
