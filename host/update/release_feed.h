#pragma once
// The release feed: a JSON document naming the newest version and, per platform, the package
// and its minisign signature (the whole `.minisig` text):
//   {"version": "0.1.68", "date": "2026-12-13T22:00:00Z",
//    "packages": {"linux-amd64": {"url": "https://…/varnel_0.1.68_amd64.deb", "signature": "untrusted comment: …"}}}

#include <optional>
#include <string>
#include <string_view>

namespace varnel::update {

struct Release {
  std::string version;
  std::string url;
  std::string signature;
};

// This build's platform key in the feed ("linux-amd64", "linux-arm64", …).
std::string_view thisPlatform();

// The release for `platform`; nothing when the text is not such a feed or has no package for it.
std::optional<Release> readFeed(std::string_view text, std::string_view platform);

}  // namespace varnel::update
