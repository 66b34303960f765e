/*
 * Builds the request paths of the find-a-fencer box and turns the services' JSON answers into what
 * the page lists. membershipToAsk decides from the search whether the licence look-up runs. The
 * fencer, membership and ranking paths all end in the same encoded event query. searchAnswer keeps
 * the well-formed fencers of the search answer; when the membership look-up found someone, it
 * takes that fencer's matching result out of the list and puts the merged member first, so nobody
 * is listed twice. rankingAnswer sorts a ranking answer into failed, no ranking, or filtered
 * standings.
 */
#include "core/lookups/fencer_search.h"

#include <algorithm>
#include <cctype>

#include "core/facts/unicode_text.h"

namespace varnel::lookups {
namespace {

using Json = nlohmann::ordered_json;

bool isDigit(char character) { return character >= '0' && character <= '9'; }

// Every byte but the unreserved ones as %XX, so a query text cannot end the query early.
std::string encoded(std::string_view text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string result;
  for (const char character : text) {
    const auto byte = static_cast<unsigned char>(character);
    if (std::isalnum(byte) || character == '-' || character == '.' || character == '_' || character == '~') {
      result += character;
    } else {
      // Each byte is escaped on its own, high nibble then low: a space (0x20) gives "%20" and "&"
      // (0x26) gives "%26", so "a b&c" becomes "a%20b%26c"; bytes of a multi-byte character that
      // isalnum rejects are escaped one by one.
      result += '%';
      result += hex[byte >> 4];
      result += hex[byte & 0xF];
    }
  }
  return result;
}

std::string eventQuery(const EventKind& event) {
  return "weapon=" + encoded(event.weapon) + "&gender=" + encoded(event.gender) +
         "&category=" + encoded(event.category);
}

std::string textOf(const Json& record, std::string_view field) {
  const auto found = record.find(field);
  return found != record.end() && found->is_string() ? found->get<std::string>() : std::string();
}

Json rankOf(const Json& record) {
  const auto found = record.find("rank");
  if (found == record.end() || !(found->is_number() || found->is_string())) return nullptr;
  return *found;
}

// One fencer of the service's answer as the page lists it; nothing for an entry without a key and
// a name, which could be neither shown nor told apart.
std::optional<Json> resultOf(const Json& found) {
  if (!found.is_object()) return std::nullopt;
  const auto key = textOf(found, "key");
  const auto name = textOf(found, "name");
  if (key.empty() || name.empty()) return std::nullopt;
  Json result{{"key", key}, {"name", name}};
  for (const auto* field : {"given", "family"})
    if (found.contains(field) && found[field].is_string()) result[field] = found[field];
  for (const auto* field : {"club", "nation", "licence", "competition"}) result[field] = textOf(found, field);
  result["rank"] = rankOf(found);
  result["member"] = nullptr;
  return result;
}

// The member merged with the service's result for the same licence (or the key GBR{licence}),
// which leaves the list.
Json mergedMember(const Json& member, std::string_view asked, Json& results, std::string_view today) {
  // The member's own licence wins, and the asked licence stands in when the record has none. With
  // asked "012345" and no licence in the record, the search looks for licence "012345" or key
  // "GBR012345".
  auto licence = memberText(member, "licence");
  if (licence.empty()) licence = std::string(asked);
  const auto gbrKey = "GBR" + licence;
  Json same = Json::object();
  // Only the first matching result is taken, and it is erased so the fencer does not appear twice
  // once the merged entry is put first. With no match, `same` stays an empty object and every
  // field read from it is empty.
  const auto found = std::ranges::find_if(results, [&](const Json& result) {
    return (!licence.empty() && result["licence"] == licence) || result["key"] == gbrKey;
  });
  if (found != results.end()) {
    same = *found;
    results.erase(found);
  }
  const auto given = memberText(member, "given");
  const auto family = memberText(member, "family");
  const auto either = [&](std::string_view field) {
    const auto own = memberText(member, field);
    return own.empty() ? textOf(same, field) : own;
  };
  auto nation = either("nation");
  if (nation.empty()) nation = "GBR";
  const auto expires = memberText(member, "expires");
  const auto rank = rankOf(member);
  // The matched result's key is kept so the entry still names that fencer. The name is the given
  // name plus the upper-cased family name, trimmed: given "Ana" and family "Ruiz" give "Ana RUIZ",
  // and an empty given name gives "RUIZ". The rank comes from the member only.
  Json merged{{"key", same.contains("key") ? same["key"] : Json(gbrKey)},
              {"name", facts::trimmed(given + " " + facts::upperCase(family))},
              {"given", given},
              {"family", family},
              {"club", either("club")},
              {"nation", nation},
              {"licence", licence},
              {"competition", textOf(same, "competition")},
              {"rank", rank}};
  merged["member"] = Json{{"rank", rank},
                          {"expires", expires.empty() ? Json() : Json(expires)},
                          {"expired", hasExpired(expires, today)}};
  return merged;
}

}  // namespace

std::optional<std::string> membershipLicenceIn(std::string_view text) {
  auto rest = facts::trimmed(text);
  // The GBR prefix is matched in any case and stripped once, then the spaces after it: " gbr
  // 012345 " trims to "gbr 012345", loses "gbr", and trims again to "012345".
  if (rest.size() >= 3 && std::toupper(static_cast<unsigned char>(rest[0])) == 'G' &&
      std::toupper(static_cast<unsigned char>(rest[1])) == 'B' &&
      std::toupper(static_cast<unsigned char>(rest[2])) == 'R') {
    rest = facts::trimmed(std::string_view(rest).substr(3));
  }
  // Leading zeros stay because the digits are returned as text. "GBR12" leaves "12", which is too
  // short, and any letter or inner space fails all_of.
  if (rest.size() < 3 || rest.size() > 9 || !std::ranges::all_of(rest, isDigit)) return std::nullopt;
  return rest;
}

std::optional<std::string> membershipToAsk(const FencerSearch& search) {
  if (!search.bf) return std::nullopt;
  const auto nation = facts::upperCase(facts::trimmed(search.nation));
  if (!nation.empty() && nation != "GBR") return std::nullopt;
  return membershipLicenceIn(search.text);
}

std::string fencerSearchPath(const FencerSearch& search) {
  return "/lookup/fencers?q=" + encoded(facts::trimmed(search.text)) + "&nation=" + encoded(facts::trimmed(search.nation)) +
         "&" + eventQuery(search.event);
}

std::string membershipPath(std::string_view licence, const EventKind& event) {
  return "/lookup/bf/" + encoded(licence) + "?" + eventQuery(event);
}

std::string rankingPath(std::string_view source, const EventKind& event) {
  return "/lookup/ranking/" + encoded(source) + "?" + eventQuery(event);
}

Json rankingAnswer(const std::optional<Json>& answer) {
  // No answer, a non-object, or an object without "ranking" counts as failed. A "ranking" that is
  // present but not an object, such as null, means there is no ranking, not that the request
  // failed.
  if (!answer || !answer->is_object() || !answer->contains("ranking")) return Json{{"ranking", nullptr}, {"failed", true}};
  const auto& ranking = (*answer)["ranking"];
  if (!ranking.is_object()) return Json{{"ranking", nullptr}, {"failed", false}};
  Json standings = Json::array();
  if (const auto listed = ranking.find("standings"); listed != ranking.end() && listed->is_array()) {
    for (const auto& standing : *listed) {
      if (!standing.is_object()) continue;
      const auto rank = standing.find("rank");
      const auto name = textOf(standing, "name");
      // A standing needs a name and a numeric rank above zero, so ranks given as text are dropped;
      // the rank is kept as it came, whole number or fraction.
      if (name.empty() || rank == standing.end() || !rank->is_number() || rank->get<double>() <= 0) continue;
      standings.push_back(Json{{"name", name}, {"club", textOf(standing, "club")}, {"rank", *rank}});
    }
  }
  return Json{{"ranking", {{"name", textOf(ranking, "name")}, {"standings", std::move(standings)}}}, {"failed", false}};
}

Json searchAnswer(const std::optional<Json>& fencers, const Membership& membership, std::string_view asked,
                  std::string_view today) {
  const auto* listed = fencers && fencers->is_object() && fencers->contains("fencers") && (*fencers)["fencers"].is_array()
                           ? &(*fencers)["fencers"]
                           : nullptr;
  const bool bfFailed = membership.state == Membership::State::Failed;
  Json results = Json::array();
  // With nothing to list, a failed membership look-up is named as the problem even when the search
  // failed too; bfFailed is false here because the problem already stands for the failure.
  if (listed == nullptr && !membership.found()) {
    return Json{{"fencers", std::move(results)},
                {"problem", bfFailed ? "bf_unreachable" : "search_failed"},
                {"bfFailed", false}};
  }
  if (listed != nullptr)
    for (const auto& found : *listed)
      if (auto result = resultOf(found)) results.push_back(std::move(*result));
  if (membership.found()) {
    auto merged = mergedMember(membership.member, asked, results, today);
    results.insert(results.begin(), std::move(merged));
  }
  // bfFailed is only true when the search listed something, so the page can show the results and
  // still tell that the membership look-up failed.
  return Json{{"fencers", std::move(results)}, {"problem", nullptr}, {"bfFailed", bfFailed && listed != nullptr}};
}

}  // namespace varnel::lookups
