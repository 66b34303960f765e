// Arbitrary bytes as what the fencer look-ups read from outside: the service's --lookups file,
// and the service's answers to a search and to a membership look-up as the host reads them.
// Whatever comes, the answers keep their shapes: a file either reads or names its fault, a search
// answers {fencers: [...], problem, bfFailed}, and a licence check finds something or nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/json/bounded_json.h"
#include "core/lookups/fencer_search.h"
#include "core/lookups/licence_check.h"
#include "service/lookups.h"

namespace {

using namespace varnel;
using Json = nlohmann::ordered_json;

void require(bool condition) {
  if (!condition) std::abort();
}

void checkFile(std::string_view text) {
  const auto read = online::Lookups::read(text);
  if (const auto* failure = std::get_if<online::OpenFailure>(&read)) {
    require(!failure->text.empty());
    return;
  }
  const auto& lookups = std::get<online::Lookups>(read);
  for (const auto* query : {"a", "ana", "0", "GBR"}) {
    const auto found = lookups.findFencers(query, "");
    require(found.at("fencers").is_array() && found["fencers"].size() <= online::Lookups::mostFound);
    for (const auto& fencer : found["fencers"]) require(fencer.at("key").is_string() && fencer.at("name").is_string());
  }
  const auto member = lookups.member(text.substr(0, 9));
  require(member.at("member").is_null() || member["member"].is_object());
}

void checkAnswers(std::string_view text) {
  const auto answer = bounded::parse<Json>(text);
  const std::optional<Json> fencers = answer.is_discarded() ? std::nullopt : std::optional<Json>(answer);
  const auto membership = answer.is_discarded() ? lookups::Membership::failed() : lookups::Membership::fromAnswer(answer);
  const auto merged = lookups::searchAnswer(fencers, membership, "12345", "2026-03-01");
  require(merged.at("fencers").is_array() && merged.at("bfFailed").is_boolean());
  require(merged.at("problem").is_null() || merged["problem"] == "bf_unreachable" || merged["problem"] == "search_failed");
  for (const auto& fencer : merged["fencers"]) {
    for (const auto* field : {"key", "name", "club", "nation", "licence", "competition"}) require(fencer.at(field).is_string());
    require(fencer.at("member").is_null() || fencer["member"].at("expired").is_boolean());
  }
  engine::FencerRecord entered;
  entered.given = "Ana";
  entered.family = "Núñez";
  entered.licence = "12345";
  entered.rank = 3;
  const auto findings = lookups::licenceFindings(entered, membership, "2026-03-01");
  require(findings.size() <= 4);
  require(lookups::licenceReport({{"a", "Ana", findings}}).at("asked") == 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  checkFile(text);
  checkAnswers(text);
  return 0;
}
