#include "core/facts/fact_keys.h"

#include <string>

namespace varnel::facts {

namespace {

bool isFirstRound(std::span<const std::string_view> parts) {
  return parts.empty() || (parts.size() == 1 && parts.front() == "1");
}

}  // namespace

std::string factKeyFromParts(FactKind kind, std::string_view event, std::span<const std::string_view> parts) {
  std::string key = "event/";
  key += event;
  key += '/';
  key += factKindName(kind);

  if ((kind == FactKind::Pools || kind == FactKind::Tableau) && isFirstRound(parts)) return key;

  if (kind == FactKind::Bout && parts.size() == 3) {
    key += '/';
    key += parts[0];
    key += '/';
    auto first = parts[1], second = parts[2];
    if (first.empty() && second.empty()) return key;  // every bout of the draw
    if (second < first) std::swap(first, second);
    key += first;
    key += ':';
    key += second;
    return key;
  }

  for (const auto part : parts) {
    key += '/';
    key += part;
  }
  return key;
}

namespace factKeys {

std::string fencer(std::string_view event, std::string_view fencer) {
  return factKey(FactKind::Fencer, event, fencer);
}
std::string present(std::string_view event, std::string_view fencer) {
  return factKey(FactKind::Present, event, fencer);
}
std::string format(std::string_view event) { return factKey(FactKind::Format, event); }
std::string targets(std::string_view event) { return factKey(FactKind::Targets, event); }
std::string rounds(std::string_view event) { return factKey(FactKind::Rounds, event); }
std::string pools(std::string_view event, int round) {
  if (round <= 1) return factKey(FactKind::Pools, event);
  return factKey(FactKind::Pools, event, std::to_string(round));
}
std::string bout(std::string_view event, std::string_view draw, std::string_view a, std::string_view b) {
  return factKey(FactKind::Bout, event, draw, a, b);
}
std::string move(std::string_view event, std::string_view draw, std::string_view fencer) {
  return factKey(FactKind::Move, event, draw, fencer);
}
std::string late(std::string_view event, std::string_view draw, std::string_view fencer) {
  return factKey(FactKind::Late, event, draw, fencer);
}
std::string out(std::string_view event, std::string_view draw, std::string_view fencer) {
  return factKey(FactKind::Out, event, draw, fencer);
}
std::string tableau(std::string_view event, int round) {
  if (round <= 1) return factKey(FactKind::Tableau, event);
  return factKey(FactKind::Tableau, event, std::to_string(round));
}
std::string de(std::string_view event, std::string_view tableau, std::string_view slot) {
  return factKey(FactKind::De, event, tableau, slot);
}
std::string card(std::string_view event, std::string_view card) { return factKey(FactKind::Card, event, card); }
std::string where(std::string_view event, std::string_view place) {
  return factKey(FactKind::Where, event, place);
}
std::string source(std::string_view event) { return factKey(FactKind::Source, event); }

}  // namespace factKeys

FactPair factPair(FactKind kind, std::string_view event, std::initializer_list<std::string_view> parts,
                  nlohmann::json value) {
  return {factKeyFromParts(kind, event, std::span<const std::string_view>(parts.begin(), parts.size())),
          std::move(value)};
}

namespace {

struct KeyHead {
  std::string_view event;
  FactKind kind;
  std::string_view rest;  // what follows the kind, without its leading "/"
  bool hasRest;
};

std::optional<KeyHead> splitKeyHead(std::string_view key) {
  constexpr std::string_view prefix = "event/";
  if (!key.starts_with(prefix)) return std::nullopt;
  const auto afterPrefix = key.substr(prefix.size());
  const auto eventEnd = afterPrefix.find('/');
  if (eventEnd == 0 || eventEnd == std::string_view::npos) return std::nullopt;
  const auto event = afterPrefix.substr(0, eventEnd);
  const auto afterEvent = afterPrefix.substr(eventEnd + 1);
  const auto kindEnd = afterEvent.find('/');
  const auto kind = factKindFromName(afterEvent.substr(0, kindEnd));
  if (!kind) return std::nullopt;
  if (kindEnd == std::string_view::npos) return KeyHead{event, *kind, {}, false};
  return KeyHead{event, *kind, afterEvent.substr(kindEnd + 1), true};
}

}  // namespace

std::optional<ParsedFactKey> parseFactKey(std::string_view key) {
  const auto head = splitKeyHead(key);
  if (!head) return std::nullopt;
  ParsedFactKey parsed{std::string(head->event), head->kind, {}};
  if (!head->hasRest) return parsed;
  std::string_view rest = head->rest;
  while (true) {
    const auto slash = rest.find('/');
    parsed.rest.emplace_back(rest.substr(0, slash));
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  return parsed;
}

std::optional<FactKind> kindOfKey(std::string_view key) {
  const auto head = splitKeyHead(key);
  if (!head) return std::nullopt;
  return head->kind;
}

}  // namespace varnel::facts
