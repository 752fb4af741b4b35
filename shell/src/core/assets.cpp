/*
 * Serves the front end out of the executable: a request path is looked up in the table, the entry
 * found is unpacked with Brotli, and the content type is chosen from the extension. The three
 * steps share no state. Lookup returns a pointer into the table, so it stays valid only as long as
 * the table's storage.
 */
#include "core/assets.h"

#include <brotli/decode.h>

#include <array>
#include <utility>

namespace wyrmhold {

const EmbeddedAsset* find_asset(AssetTable table, std::string_view request_path) {
  // An absent path and "/" both mean the index page. Anything else must match an entry exactly,
  // including case and the leading slash.
  if (request_path.empty() || request_path == "/") request_path = "/index.html";
  for (const auto& asset : table) {
    if (asset.path == request_path) return &asset;
  }
  return nullptr;
}

Result<std::string> decompress(const EmbeddedAsset& asset) {
  // The one-shot decoder writes into a buffer of fixed capacity, so the string gets its full
  // decompressed size first. `decoded` carries that capacity in and the number of bytes written
  // out.
  std::string out(asset.size, '\0');
  std::size_t decoded = out.size();
  const auto status =
      BrotliDecoderDecompress(asset.compressed.size(), asset.compressed.data(), &decoded,
                              reinterpret_cast<std::uint8_t*>(out.data()));
  // Success alone is not enough: data that unpacks to fewer bytes than `size` would leave trailing
  // zero bytes in the string.
  if (status != BROTLI_DECODER_RESULT_SUCCESS || decoded != asset.size) {
    return Error{"embedded file " + std::string(asset.path) + " is damaged"};
  }
  return out;
}

std::string_view content_type_for(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kTypes{{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".webmanifest", "application/manifest+json"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".webp", "image/webp"},
      {".woff2", "font/woff2"},
      {".txt", "text/plain; charset=utf-8"},
      {".map", "application/json"},
      {".wasm", "application/wasm"},
  }};
  const auto slash = path.rfind('/');
  const auto dot = path.rfind('.');
  // The dot must come after the last slash, or a directory name would supply the extension. In
  // "/v1.2/readme" the dot is at 3 and the slash at 5, so the generic type is returned.
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
    // Only the last extension counts, so "app.js.map" is looked up as ".map". The comparison is
    // case-sensitive.
    const auto extension = path.substr(dot);
    for (const auto& [ext, type] : kTypes) {
      if (ext == extension) return type;
    }
  }
  return "application/octet-stream";
}

}  // namespace wyrmhold
