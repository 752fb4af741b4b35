/*
 * Decodes UTF-8 strictly and builds validation, repair and white-space splitting on that one
 * decoder. Malformed bytes are handled differently by each: is_valid_utf8 rejects the text,
 * to_valid_utf8 replaces them, and the field functions count them as non-space. The returned views
 * point into the caller's text and must not outlive it.
 */
#include "core/utf8.h"

#include <cstdint>
#include <optional>

namespace wyrmhold {
namespace {

struct Decoded {
  char32_t code_point;
  std::size_t length;
};

// One well-formed code point at the start of `text`, or nothing.
std::optional<Decoded> decode_one(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const auto b0 = static_cast<std::uint8_t>(text[0]);
  if (b0 < 0x80) return Decoded{b0, 1};
  std::size_t length;
  char32_t cp;
  // `min` is the smallest code point that needs this length. It serves to reject overlong forms
  // after decoding.
  char32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    length = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    // Reached by a stray continuation byte (0x80 to 0xBF) and by 0xF8 and above, which cannot
    // start a sequence.
    return std::nullopt;
  }
  // Must precede the loop, which reads `length` bytes without further checks.
  if (text.size() < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto b = static_cast<std::uint8_t>(text[i]);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    // Each continuation byte adds six bits: C3 A9 starts with 3 and becomes (3 << 6) | 0x29 =
    // 0xE9.
    cp = (cp << 6) | (b & 0x3F);
  }
  // C0 80 decodes to 0, below its minimum of 0x80, and ED A0 80 decodes to the surrogate 0xD800.
  // Both are refused.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  return Decoded{cp, length};
}

// These are code points, not bytes: 0xA0 matches the sequence C2 A0, while a lone byte A0 fails to
// decode and never gets here.
bool is_unicode_space(char32_t cp) {
  switch (cp) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return cp >= 0x2000 && cp <= 0x200A;
  }
}

std::size_t space_run(std::string_view text) {
  std::size_t at = 0;
  while (auto d = decode_one(text.substr(at))) {
    if (!is_unicode_space(d->code_point)) break;
    at += d->length;
  }
  return at;
}

std::size_t non_space_run(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    auto d = decode_one(text.substr(at));
    if (d && is_unicode_space(d->code_point)) break;
    // A malformed byte advances by one, which keeps it inside the field and guarantees progress.
    at += d ? d->length : 1;
  }
  return at;
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    auto d = decode_one(text.substr(at));
    if (!d) return false;
    at += d->length;
  }
  return true;
}

std::string to_valid_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    if (auto d = decode_one(bytes.substr(at))) {
      out.append(bytes.substr(at, d->length));
      at += d->length;
    } else {
      // One replacement per bad byte: a cut-off E2 82 yields two. Each takes three bytes, so the
      // result can outgrow the reserved size.
      out.append("\xEF\xBF\xBD");
      ++at;
    }
  }
  return out;
}

std::size_t leading_space_length(std::string_view text) { return space_run(text); }

std::string_view trim_leading_space(std::string_view text) { return text.substr(space_run(text)); }

std::string_view nth_field(std::string_view text, std::size_t index) {
  text = trim_leading_space(text);
  // After trimming, non-empty text starts with a non-space, so each round consumes at least one
  // byte. An index past the last field gives an empty view.
  for (std::size_t i = 0; !text.empty(); ++i) {
    const std::size_t length = non_space_run(text);
    if (i == index) return text.substr(0, length);
    text = trim_leading_space(text.substr(length));
  }
  return {};
}

}  // namespace wyrmhold
