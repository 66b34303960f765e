#include "core/facts/fact_kind.h"

namespace varnel::facts {

namespace {

constexpr std::array<std::string_view, 16> kindNames{
    "fencer", "present", "format", "targets", "rounds", "rankings", "pools", "bout",
    "move",   "late",    "out",    "tableau", "de",     "card",     "where", "source",
};

}  // namespace

std::string_view factKindName(FactKind kind) { return kindNames.at(static_cast<std::size_t>(kind)); }

std::optional<FactKind> factKindFromName(std::string_view name) {
  for (std::size_t i = 0; i < kindNames.size(); ++i) {
    if (kindNames[i] == name) return static_cast<FactKind>(i);
  }
  return std::nullopt;
}

}  // namespace varnel::facts
