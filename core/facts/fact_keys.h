#pragma once
// Fact keys: "event/{event}/" followed by the kind's rest, built and taken apart.

#include <array>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/facts/fact_kind.h"

namespace varnel::facts {

// Builds a key from the kind's parts, in the order of the key's rest: `bout` takes the draw and
// the two fencer ids (put in ascending order here), `pools` and `tableau` take nothing or "1"
// for the first round and "n" for the n-th, the other kinds join their parts with "/".
// An empty last part leaves the key ending in "/": the prefix of all facts of that kind (and
// draw, or tableau) that a map's withPrefix() lists.
std::string factKeyFromParts(FactKind kind, std::string_view event, std::span<const std::string_view> parts);

//   factKey(FactKind::Move, event, draw, fencer) == "event/{event}/move/{draw}/{fencer}"
template <class... Parts>
std::string factKey(FactKind kind, std::string_view event, const Parts&... parts) {
  const std::array<std::string_view, sizeof...(Parts)> list{std::string_view(parts)...};
  return factKeyFromParts(kind, event, list);
}

// One named builder per kind (`rankings` is built with factKey or factPair).
namespace factKeys {
std::string fencer(std::string_view event, std::string_view fencer);
std::string present(std::string_view event, std::string_view fencer);
std::string format(std::string_view event);
std::string targets(std::string_view event);
std::string rounds(std::string_view event);
std::string pools(std::string_view event, int round = 1);
std::string bout(std::string_view event, std::string_view draw, std::string_view a, std::string_view b);
std::string move(std::string_view event, std::string_view draw, std::string_view fencer);
std::string late(std::string_view event, std::string_view draw, std::string_view fencer);
std::string out(std::string_view event, std::string_view draw, std::string_view fencer);
std::string tableau(std::string_view event, int round = 1);
std::string de(std::string_view event, std::string_view tableau, std::string_view slot);
std::string card(std::string_view event, std::string_view card);
std::string where(std::string_view event, std::string_view place);
std::string source(std::string_view event);
}  // namespace factKeys

// A key and the value to write to it: what pages and the engine hand to the store. One
// organiser action writes a list of them together.
struct FactPair {
  std::string key;
  nlohmann::json value;

  bool operator==(const FactPair&) const = default;
};

//   factPair(FactKind::Rankings, event, {}, nlohmann::json::array({"fie", "GBR"}))
FactPair factPair(FactKind kind, std::string_view event, std::initializer_list<std::string_view> parts,
                  nlohmann::json value);

struct ParsedFactKey {
  std::string event;
  FactKind kind;
  std::vector<std::string> rest;  // the segments after the kind, possibly none

  bool operator==(const ParsedFactKey&) const = default;
};

// Nothing unless the key starts with "event/", names a non-empty event and a known kind.
std::optional<ParsedFactKey> parseFactKey(std::string_view key);

// The kind of a fact key, as parseFactKey finds it, without taking the rest apart.
std::optional<FactKind> kindOfKey(std::string_view key);

}  // namespace varnel::facts
