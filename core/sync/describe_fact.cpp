#include "core/sync/describe_fact.h"

#include <cmath>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/engine/fencers/fencers.h"
#include "core/facts/fact_keys.h"
#include "core/facts/read_fact.h"

namespace varnel::sync {
namespace {

using nlohmann::json;
using Names = std::map<std::string, std::string, std::less<>>;

Said message(std::string_view key) {
  Said said(Said::value_t::object);
  said["key"] = key;
  return said;
}

Said message(std::string_view key, Said values) {
  auto said = message(key);
  said["values"] = std::move(values);
  return said;
}

// Numbers as the pages print them: whole numbers without a fraction.
std::string numberText(const json& number) {
  if (number.is_number_integer() || number.is_number_unsigned()) return number.dump();
  const double value = number.get<double>();
  if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 1e15) {
    return std::to_string(static_cast<long long>(value));
  }
  return number.dump();
}

std::string joined(std::initializer_list<std::string> parts, std::string_view separator) {
  std::string text;
  for (const auto& part : parts) {
    if (part.empty()) continue;
    if (!text.empty()) text += separator;
    text += part;
  }
  return text;
}

std::string textOf(const json& value, const char* member) {
  const auto found = value.find(member);
  return found != value.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Data shown as it is (a club, a status this program does not know), in the message that only
// carries its value.
Said asIs(std::string text) { return message("clash_as_is", Said{{"value", std::move(text)}}); }

// A value that is not read: null is "none", a list or object its JSON text, the rest its text.
Said rawText(const json& value) {
  if (value.is_null()) return message("clash_none");
  if (value.is_string()) return asIs(value.get<std::string>());
  if (value.is_number()) return asIs(numberText(value));
  return asIs(value.dump());
}

class Wording {
 public:
  explicit Wording(Names names) : names_(std::move(names)) {}

  Said nameOf(std::string_view id) const {
    const auto found = names_.find(id);
    return found == names_.end() ? message("clash_removed_fencer") : Said(found->second);
  }

  // "{first} {firstHits}–{secondHits} {second}, won by {winner}", or, decided without a score,
  // "no bout: {winner} goes through".
  Said result(const json& value, std::string_view first, std::string_view second) const {
    auto firstName = nameOf(first);
    auto secondName = nameOf(second);
    auto winner = value.at("winner").get<int>() == 0 ? firstName : secondName;
    const auto& hits = value.at("hits");
    if (hits.is_null()) return message("clash_no_bout", Said{{"winner", std::move(winner)}});
    return message("clash_result", Said{{"first", std::move(firstName)},
                                        {"firstHits", numberText(hits.at(0))},
                                        {"secondHits", numberText(hits.at(1))},
                                        {"second", std::move(secondName)},
                                        {"winner", std::move(winner)}});
  }

 private:
  Names names_;
};

// The key's competing value through its kind's reader, or nothing when it removes the fact or
// fails the reader: both read as the fallback.
std::optional<json> readValue(std::string_view key, const json& value) {
  auto read = facts::readFactValue(key, value);
  if (!read || read->is_null()) return std::nullopt;
  return read;
}

std::string_view segment(std::string_view key, std::size_t index) {
  for (; index > 0; --index) {
    const auto slash = key.find('/');
    if (slash == std::string_view::npos) return {};
    key.remove_prefix(slash + 1);
  }
  return key.substr(0, key.find('/'));
}

Said placeText(const std::vector<std::string>& place) {
  if (!place.empty() && place.front() == "pool") {
    const std::string number = place.size() > 2 ? place[2] : std::string();
    if (place.size() == 4) return message("clash_pool_place_piste", Said{{"pool", number}, {"piste", place[3]}});
    return message("clash_pool_place", Said{{"pool", number}});
  }
  return message("clash_tableau_place");
}

Said fencerRecord(const json& record) {
  auto details = joined({joined({textOf(record, "given"), textOf(record, "family")}, " "), textOf(record, "club"),
                         textOf(record, "nation"), textOf(record, "licence")},
                        ", ");
  if (const auto found = record.find("rank"); found != record.end() && found->is_number() && found->get<double>() != 0) {
    if (details.empty()) return message("clash_ranked", Said{{"rank", numberText(*found)}});
    return message("clash_details_ranked", Said{{"details", std::move(details)}, {"rank", numberText(*found)}});
  }
  return asIs(std::move(details));
}

Said outText(const json& out) {
  const auto status = out.get<std::string>();
  if (status == "withdrew") return message("clash_withdrew");
  if (status == "excluded") return message("clash_excluded");
  return asIs(status);
}

Said whereText(const json& where) {
  const auto piste = textOf(where, "piste");
  const auto referee = textOf(where, "referee");
  if (!piste.empty() && !referee.empty()) {
    return message("clash_piste_referee", Said{{"piste", piste}, {"referee", referee}});
  }
  if (!piste.empty()) return message("clash_piste", Said{{"piste", piste}});
  if (!referee.empty()) return message("clash_referee", Said{{"referee", referee}});
  return message("clash_neither");
}

Said madeFor(std::size_t count) { return message("clash_made_for", Said{{"count", count}}); }

// Reads with the kind's reader, then says the value, or the fallback.
FactDescription readWith(Said what, std::string key, std::string_view fallback,
                         std::function<Said(const json&)> sayRead) {
  return {std::move(what), [key = std::move(key), fallback = message(fallback),
                            sayRead = std::move(sayRead)](const json& value) {
            const auto read = readValue(key, value);
            return read ? sayRead(*read) : fallback;
          }};
}

}  // namespace

FactDescription describeFact(const facts::FactMap& map, std::string_view event, std::string_view key) {
  return describeFact(key, engine::eventFencers(map, event));
}

FactDescription describeFact(std::string_view key, std::span<const engine::EventFencer> eventFencers) {
  const auto parsed = facts::parseFactKey(key);
  if (!parsed) {
    // Not a kind this program knows: the segment where a kind would be (event/{event}/{kind}).
    return {message("clash_setting", Said{{"setting", std::string(segment(key, 2))}}), rawText};
  }

  Names names;
  for (const auto& fencer : eventFencers) names.emplace(fencer.id, fencer.name);
  auto wording = std::make_shared<const Wording>(std::move(names));
  const auto& rest = parsed->rest;
  const auto part = [&rest](std::size_t index) { return index < rest.size() ? rest[index] : std::string(); };
  const auto fencer = [&wording](std::string_view id) { return Said{{"fencer", wording->nameOf(id)}}; };
  std::string keyText(key);

  switch (parsed->kind) {
    case facts::FactKind::Fencer:
      return readWith(message("clash_fencer_details", fencer(part(0))), keyText, "clash_removed", fencerRecord);
    case facts::FactKind::Present:
      return readWith(message("clash_fencer_here", fencer(part(0))), keyText, "clash_not_here",
                      [](const json& here) { return message(here.get<bool>() ? "clash_here" : "clash_not_here"); });
    case facts::FactKind::Out:
      return readWith(message("clash_fencer_out", fencer(part(1))), keyText, "clash_fencing", outText);
    case facts::FactKind::Bout: {
      const auto pair = part(1);
      const auto colon = pair.find(':');
      const std::string first = pair.substr(0, colon);
      const std::string second = colon == std::string::npos ? std::string() : pair.substr(colon + 1);
      return readWith(message("clash_pool_bout", Said{{"first", wording->nameOf(first)}, {"second", wording->nameOf(second)}}),
                      keyText, "clash_no_score",
                      [wording, first, second](const json& bout) { return wording->result(bout, first, second); });
    }
    case facts::FactKind::De:
      return readWith(message("clash_tableau_bout"), keyText, "clash_no_score", [wording](const json& bout) {
        const auto& fencers = bout.at("fencers");
        return wording->result(bout, fencers.at(0).get<std::string>(), fencers.at(1).get<std::string>());
      });
    case facts::FactKind::Where:
      return readWith(placeText(rest), keyText, "clash_neither", whereText);
    case facts::FactKind::Pools:
      return readWith(message("clash_pools_draw"), keyText, "clash_thrown_away",
                      [](const json& draw) { return madeFor(draw.at("order").size()); });
    case facts::FactKind::Tableau:
      return readWith(message("clash_tableau"), keyText, "clash_thrown_away",
                      [](const json& tableau) { return madeFor(tableau.at("seeds").size()); });
    default:
      return {message("clash_setting", Said{{"setting", std::string(facts::factKindName(parsed->kind))}}), rawText};
  }
}

}  // namespace varnel::sync
