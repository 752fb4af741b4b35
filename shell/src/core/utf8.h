#pragma once

#include <string>
#include <string_view>

namespace wyrmhold {

bool is_valid_utf8(std::string_view text);

// Decodes as UTF-8, replacing each invalid sequence with U+FFFD.
std::string to_valid_utf8(std::string_view bytes);

// Byte length of the Unicode white space (not only ASCII) at the start of `text`.
std::size_t leading_space_length(std::string_view text);

// `text` without its leading Unicode white space.
std::string_view trim_leading_space(std::string_view text);

// The white-space separated fields of `text`.
std::string_view nth_field(std::string_view text, std::size_t index);

}  // namespace wyrmhold
