#include "host/assets/asset_table.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <gtest/gtest.h>

namespace varnel::assets {
namespace {

const std::filesystem::path pagesDir = VARNEL_PAGES_DIR;

std::string readFile(const std::filesystem::path& file) {
  std::ifstream input(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
}

TEST(AssetTable, HoldsEveryBuiltFileWithItsBytes) {
  std::set<std::string> built;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(pagesDir)) {
    if (!entry.is_regular_file()) continue;
    const std::string path = "/" + entry.path().lexically_relative(pagesDir).generic_string();
    built.insert(path);
    const EmbeddedFile* file = findFile(path);
    ASSERT_NE(file, nullptr) << path;
    EXPECT_EQ(file->path, path);
    EXPECT_EQ(decompress(*file), readFile(entry.path())) << path;
  }
  std::set<std::string> embedded;
  for (const auto& file : embeddedFiles()) embedded.insert(std::string(file.path));
  EXPECT_EQ(embedded, built);
  // The pages the windows open and the file the app checks for new versions.
  for (const char* required : {"/index.html", "/splash.html", "/_app/version.json"}) {
    EXPECT_TRUE(built.contains(required)) << required;
  }
}

TEST(AssetTable, KeepsFilesCompressedInPathOrder) {
  const auto files = embeddedFiles();
  EXPECT_TRUE(std::ranges::is_sorted(files, {}, &EmbeddedFile::path));
  const auto script = std::ranges::find_if(files, [](const EmbeddedFile& file) { return file.path.ends_with(".js"); });
  ASSERT_NE(script, files.end());
  EXPECT_LT(script->brotli.size(), script->originalSize);
}

TEST(AssetTable, SplashPageUsesThePageFontFromTheImmutableFolder) {
  const auto fonts = std::ranges::count_if(embeddedFiles(), [](const EmbeddedFile& file) {
    return file.path.starts_with("/_app/immutable/") && file.path.ends_with(".woff2");
  });
  // The latin and latin-ext subsets, nothing else.
  EXPECT_EQ(fonts, 2);
  const std::string splash = decompress(*findFile("/splash.html"));
  EXPECT_NE(splash.find("/_app/immutable/assets/"), std::string::npos);
  EXPECT_NE(splash.find("data-drag-region"), std::string::npos);
}

TEST(AssetTable, ContentTypesFollowTheExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"/index.html", "text/html; charset=utf-8"},
      {"/_app/immutable/entry/app.D6w6.js", "text/javascript; charset=utf-8"},
      {"/_app/immutable/assets/0.BQ7V.css", "text/css; charset=utf-8"},
      {"/_app/immutable/assets/font.C6vr.woff2", "font/woff2"},
      {"/_app/version.json", "application/json; charset=utf-8"},
      {"/favicon.svg", "image/svg+xml"},
      {"/UPPER.HTML", "text/html; charset=utf-8"},
      {"/archive.tar.gz", "application/octet-stream"},
      {"/no-extension", "application/octet-stream"},
      {"/dotted.dir/file", "application/octet-stream"},
  };
  for (const auto& [path, type] : cases) EXPECT_EQ(contentTypeFor(path), type) << path;
  for (const auto& file : embeddedFiles()) EXPECT_EQ(file.contentType, contentTypeFor(file.path)) << file.path;
}

TEST(AssetTable, ResolvesPageAddresses) {
  const EmbeddedFile* app = findFile("/index.html");
  ASSERT_NE(app, nullptr);
  // Client-side routes have no file of their own and get the app.
  for (const char* route : {"/", "/competitions/0f8fad5b-d9cb-469f-a165-70867728950e/machines", "/competitions/",
                            "/splash"}) {
    EXPECT_EQ(resolvePage(route), app) << route;
  }
  EXPECT_EQ(resolvePage("/splash.html"), findFile("/splash.html"));
  // A missing file that names an extension is missing, not the app: a script or font that
  // answered with HTML would fail in confusing ways.
  for (const char* missing : {"/missing.js", "/_app/immutable/nowhere.css", "/index.html/extra.png", "/../etc/passwd.txt"}) {
    EXPECT_EQ(resolvePage(missing), nullptr) << missing;
    EXPECT_EQ(findFile(missing), nullptr) << missing;
  }
  EXPECT_EQ(findFile("index.html"), nullptr);
  EXPECT_EQ(findFile(""), nullptr);
}

TEST(AssetTable, CorruptDataIsReportedNotReturned) {
  const EmbeddedFile& real = *findFile("/index.html");
  const EmbeddedFile truncated{real.path, real.contentType, real.brotli.first(real.brotli.size() / 2), real.originalSize};
  EXPECT_THROW(decompress(truncated), std::runtime_error);
  const EmbeddedFile wrongSize{real.path, real.contentType, real.brotli, real.originalSize + 1};
  EXPECT_THROW(decompress(wrongSize), std::runtime_error);
}

}  // namespace
}  // namespace varnel::assets
