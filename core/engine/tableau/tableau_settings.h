#pragma once
// Which options of a tableau stand: those of its `tableau` fact, else of its round, kept only in
// the combinations the rules allow.

#include <nlohmann/json.hpp>
#include <optional>

#include "core/engine/tableau/tableau.h"

namespace varnel::engine {

struct TableauSettings {
  int to = 1;                    // 1: to the final; else 2, 4, ..., 128 advance
  std::optional<int> repechage;  // kept, whether or not the bracket is big enough for it
  std::optional<int> placement;  // only when fenced to the final
  bool repechageApplies = false;
  bool operator==(const TableauSettings&) const = default;
};

// `fact` is a value that passed the `tableau` reader. A repechage needs `to` 1 or 8 (or 64 with
// `to` 32); a placement above 8 is lowered to 8 beside a repechage; a third-place bout with no
// placement asks for placement 4. A setting outside its list is dropped, never an error.
TableauSettings tableauSettings(const nlohmann::json& fact, const TableauRoundSpec& round, int seedCount);

}  // namespace varnel::engine
