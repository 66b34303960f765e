#pragma once
// The reader of each kind of fact value. A value that fails its reader is treated as absent by
// every caller; a value that passes comes back holding only the fields the reader knows.

#include <array>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/facts/fact_kind.h"

namespace varnel::facts {

// The value read by its kind's reader, or nothing when it fails. JSON null fails every reader:
// a removed fact is handled before the reader is asked (see readFact).
std::optional<nlohmann::json> readKindValue(FactKind kind, const nlohmann::json& value);

// A fencer record: any plain object passes, with names split from `name` when given and every
// field filled or left out as a stored record has it.
std::optional<nlohmann::json> readFencerValue(const nlohmann::json& value);

// One round spec of a `rounds` list (`pools`, `cut` or `de`, by its `kind`).
std::optional<nlohmann::json> readRoundSpec(const nlohmann::json& value);

inline constexpr std::array<std::string_view, 6> cardColours{"yellow",   "red",   "black",
                                                             "p-yellow", "p-red", "p-black"};

}  // namespace varnel::facts
