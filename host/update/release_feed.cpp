/*
 * Reads the release feed's JSON and picks the version plus one platform's package address and
 * signature; thisPlatform gives the build's own key, chosen at compile time.
 */
#include "host/update/release_feed.h"

#include <nlohmann/json.hpp>

namespace varnel::update {
namespace {

// A member that is missing, not a string or empty counts as absent, so each of the three fields
// must hold text.
std::optional<std::string> text(const nlohmann::json& object, const char* name) {
  const auto found = object.find(name);
  if (found == object.end() || !found->is_string() || found->get_ref<const std::string&>().empty()) return std::nullopt;
  return found->get<std::string>();
}

}  // namespace

std::string_view thisPlatform() {
#if defined(__x86_64__)
  return "linux-amd64";
#elif defined(__aarch64__)
  return "linux-arm64";
#else
  return "linux-other";
#endif
}

std::optional<Release> readFeed(std::string_view feed, std::string_view platform) {
  // Parsing with exceptions off gives a discarded value for invalid JSON, which is not an object
  // and so is refused here.
  const auto document = nlohmann::json::parse(feed, nullptr, false);
  if (!document.is_object()) return std::nullopt;
  const auto packages = document.find("packages");
  if (packages == document.end() || !packages->is_object()) return std::nullopt;
  const auto package = packages->find(std::string(platform));
  if (package == packages->end() || !package->is_object()) return std::nullopt;
  auto version = text(document, "version");
  auto url = text(*package, "url");
  auto signature = text(*package, "signature");
  if (!version || !url || !signature) return std::nullopt;
  return Release{std::move(*version), std::move(*url), std::move(*signature)};
}

}  // namespace varnel::update
