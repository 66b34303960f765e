#include "core/sync/describe_fact.h"

#include <cmath>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/engine/fencers/fencers.h"
#include "core/facts/fact_keys.h"
#include "core/facts/read_fact.h"

namespace varnel::sync {
namespace {

using nlohmann::json;
using Names = std::map<std::string, std::string, std::less<>>;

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

// A value that is not read: null is "none", a list or object its JSON text, the rest its text.
std::string rawText(const json& value) {
  if (value.is_null()) return "none";
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number()) return numberText(value);
  return value.dump();
}

class Wording {
 public:
  explicit Wording(Names names) : names_(std::move(names)) {}

  std::string nameOf(std::string_view id) const {
    const auto found = names_.find(id);
    return found == names_.end() ? "a fencer since removed" : found->second;
  }

  // "{first} {hits[0]}–{hits[1]} {second}, won by {winner}", or, decided without a score,
  // "no bout: {winner} goes through".
  std::string result(const json& value, std::string_view first, std::string_view second) const {
    const auto firstName = nameOf(first);
    const auto secondName = nameOf(second);
    const auto& winner = value.at("winner").get<int>() == 0 ? firstName : secondName;
    const auto& hits = value.at("hits");
    if (hits.is_null()) return "no bout: " + winner + " goes through";
    return firstName + " " + numberText(hits.at(0)) + "\u2013" + numberText(hits.at(1)) + " " + secondName +
           ", won by " + winner;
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

std::string placeText(const std::vector<std::string>& place) {
  if (!place.empty() && place.front() == "pool") {
    const std::string number = place.size() > 2 ? place[2] : std::string();
    if (place.size() == 4) return "pool (pool " + number + ", piste " + place[3] + ")";
    return "pool (pool " + number + ")";
  }
  return "tableau bout";
}

// Reads with the kind's reader, then says the value, or the fallback.
FactDescription readWith(std::string what, std::string key, std::string fallback,
                         std::function<std::string(const json&)> sayRead) {
  return {std::move(what), [key = std::move(key), fallback = std::move(fallback),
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
    return {"a setting (" + std::string(segment(key, 2)) + ")", rawText};
  }

  Names names;
  for (const auto& fencer : eventFencers) names.emplace(fencer.id, fencer.name);
  auto wording = std::make_shared<const Wording>(std::move(names));
  const auto& rest = parsed->rest;
  const auto part = [&rest](std::size_t index) { return index < rest.size() ? rest[index] : std::string(); };
  std::string keyText(key);

  switch (parsed->kind) {
    case facts::FactKind::Fencer:
      return readWith("the details of " + wording->nameOf(part(0)), keyText, "removed", [](const json& record) {
        std::string rank;
        if (const auto found = record.find("rank"); found != record.end() && found->is_number() &&
                                                    found->get<double>() != 0) {
          rank = "ranked " + numberText(*found);
        }
        return joined({joined({textOf(record, "given"), textOf(record, "family")}, " "), textOf(record, "club"),
                       textOf(record, "nation"), textOf(record, "licence"), rank},
                      ", ");
      });
    case facts::FactKind::Present:
      return readWith("whether " + wording->nameOf(part(0)) + " is here", keyText, "not here",
                      [](const json& here) { return here.get<bool>() ? "here" : "not here"; });
    case facts::FactKind::Out:
      return readWith("whether " + wording->nameOf(part(1)) + " is out of their pool", keyText, "fencing",
                      [](const json& out) { return out.get<std::string>(); });
    case facts::FactKind::Bout: {
      const auto pair = part(1);
      const auto colon = pair.find(':');
      const std::string first = pair.substr(0, colon);
      const std::string second = colon == std::string::npos ? std::string() : pair.substr(colon + 1);
      return readWith("the pool bout between " + wording->nameOf(first) + " and " + wording->nameOf(second), keyText,
                      "no score",
                      [wording, first, second](const json& bout) { return wording->result(bout, first, second); });
    }
    case facts::FactKind::De:
      return readWith("a bout of the tableau", keyText, "no score", [wording](const json& bout) {
        const auto& fencers = bout.at("fencers");
        return wording->result(bout, fencers.at(0).get<std::string>(), fencers.at(1).get<std::string>());
      });
    case facts::FactKind::Where:
      return readWith("the piste and referee of a " + placeText(rest), keyText, "neither", [](const json& where) {
        const auto piste = textOf(where, "piste");
        const auto referee = textOf(where, "referee");
        const auto said = joined({piste.empty() ? "" : "piste " + piste, referee.empty() ? "" : "referee " + referee},
                                 ", ");
        return said.empty() ? std::string("neither") : said;
      });
    case facts::FactKind::Pools:
      return readWith("the draw of the pools", keyText, "thrown away", [](const json& draw) {
        return "made for " + std::to_string(draw.at("order").size()) + " fencers";
      });
    case facts::FactKind::Tableau:
      return readWith("the tableau", keyText, "thrown away", [](const json& tableau) {
        return "made for " + std::to_string(tableau.at("seeds").size()) + " fencers";
      });
    default:
      return {"a setting (" + std::string(facts::factKindName(parsed->kind)) + ")", rawText};
  }
}

}  // namespace varnel::sync
