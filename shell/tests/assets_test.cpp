/*
 * Checks the embedded asset table: path lookup, Brotli decompression with its size check, and
 * content types by file extension. Small tables are packed on the spot by the brotli helper, while
 * one test reads the table built into the program.
 */
#include "core/assets.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

namespace wyrmhold {
namespace {

std::vector<unsigned char> brotli(std::string_view raw) {
  std::vector<unsigned char> out(BrotliEncoderMaxCompressedSize(raw.size()) + 16);
  // size goes in as the buffer's capacity and comes back as the compressed length, to which out is
  // then cut.
  std::size_t size = out.size();
  EXPECT_TRUE(BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, raw.size(),
                                    reinterpret_cast<const std::uint8_t*>(raw.data()), &size,
                                    out.data()));
  out.resize(size);
  return out;
}

TEST(EmbeddedAssets, LookupAndDecompression) {
  const std::string page = "<!doctype html><title>Wyrmhold</title>" + std::string(5000, 'x');
  const auto packed_page = brotli(page);
  const auto packed_index = brotli("<div id=root>");
  const EmbeddedAsset table[] = {{"/loading.html", packed_page, page.size()},
                                 {"/index.html", packed_index, 13}};

  ASSERT_NE(find_asset(table, "/loading.html"), nullptr);
  EXPECT_EQ(decompress(*find_asset(table, "/loading.html")).value(), page);
  // Both the root and an empty path lead to the index page; the near misses below show that other
  // paths must match in full, leading slash included.
  EXPECT_EQ(find_asset(table, "/"), &table[1]);
  EXPECT_EQ(find_asset(table, ""), &table[1]);
  EXPECT_EQ(find_asset(table, "/loading.htm"), nullptr);
  EXPECT_EQ(find_asset(table, "loading.html"), nullptr);
}

TEST(EmbeddedAssets, DamagedEntryIsAnErrorNotGarbage) {
  auto packed = brotli("hello, table");
  // The text has 12 bytes, so an intact stream misses the stated 99; the second entry states 12
  // but has half its stream cut off.
  const EmbeddedAsset wrong_size{"/a.txt", packed, 99};
  EXPECT_FALSE(decompress(wrong_size).ok());
  packed.resize(packed.size() / 2);
  const EmbeddedAsset truncated{"/a.txt", packed, 12};
  EXPECT_FALSE(decompress(truncated).ok());
}

TEST(EmbeddedAssets, BuiltTableHoldsTheLoadingPage) {
  const EmbeddedAsset* loading = find_asset(embedded_assets(), "/loading.html");
  ASSERT_NE(loading, nullptr);
  const auto html = decompress(*loading);
  ASSERT_TRUE(html.ok());
  // The announcement script calls this name, so the built page must contain it.
  EXPECT_NE(html.value().find("__renderWyrmholdUrls"), std::string::npos);
  EXPECT_NE(find_asset(embedded_assets(), "/index.html"), nullptr);
}

TEST(ContentTypes, ByExtension) {
  // In the last case the dot belongs to a directory, so the file counts as having no extension.
  const std::pair<const char*, const char*> cases[] = {
      {"/loading.html", "text/html; charset=utf-8"},
      {"/assets/index-3f2a.js", "text/javascript; charset=utf-8"},
      {"/assets/index-3f2a.css", "text/css; charset=utf-8"},
      {"/manifest.webmanifest", "application/manifest+json"},
      {"/icons/icon-192.png", "image/png"},
      {"/sw.js", "text/javascript; charset=utf-8"},
      {"/no-extension", "application/octet-stream"},
      {"/dir.v2/file", "application/octet-stream"},
  };
  for (const auto& [path, type] : cases) EXPECT_EQ(content_type_for(path), type) << path;
}

}  // namespace
}  // namespace wyrmhold
