#pragma once
// The sixteen kinds of fact an event has, and their names in fact keys.

#include <array>
#include <optional>
#include <string_view>

namespace varnel::facts {

enum class FactKind {
  Fencer,
  Present,
  Format,
  Targets,
  Rounds,
  Rankings,
  Pools,
  Bout,
  Move,
  Late,
  Out,
  Tableau,
  De,
  Card,
  Where,
  Source,
};

inline constexpr std::array<FactKind, 16> allFactKinds{
    FactKind::Fencer, FactKind::Present, FactKind::Format, FactKind::Targets,
    FactKind::Rounds, FactKind::Rankings, FactKind::Pools, FactKind::Bout,
    FactKind::Move,   FactKind::Late,     FactKind::Out,   FactKind::Tableau,
    FactKind::De,     FactKind::Card,     FactKind::Where, FactKind::Source,
};

// The kind's word in keys: "fencer", "present", ..., "source".
std::string_view factKindName(FactKind kind);

// The kind named by a key word; nothing for any other text.
std::optional<FactKind> factKindFromName(std::string_view name);

}  // namespace varnel::facts
