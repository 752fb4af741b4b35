#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "core/result.h"

namespace wyrmhold {

// One front-end file carried inside the executable, compressed with Brotli.
struct EmbeddedAsset {
  std::string_view path;  // absolute within the front end, e.g. "/loading.html"
  std::span<const unsigned char> compressed;
  std::size_t size;  // decompressed
};

using AssetTable = std::span<const EmbeddedAsset>;

// The asset table generated from the web client's build at compile time.
AssetTable embedded_assets();

// The entry for a request path; "/" means the client's index page.
const EmbeddedAsset* find_asset(AssetTable table, std::string_view request_path);

Result<std::string> decompress(const EmbeddedAsset& asset);

// The content type a page expects for the file at `path`, judged by its extension.
std::string_view content_type_for(std::string_view path);

}  // namespace wyrmhold
