#pragma once
// What the format tab's editor may do with the rounds list as the event stands: each item's
// numbers, its locking by the stages drawn, its moves, its removal, the rounds that may be
// inserted around it and the choices its selects offer. The editor part is written from this, and
// the format acts check every change against the same value, so the page is never offered a
// change the host would refuse.

#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/engine/stages/derived_event.h"

namespace varnel::views {

// The most stages (rounds other than cuts) and pools rounds a list keeps.
inline constexpr int maxStages = 8;
inline constexpr int maxPoolsStages = 6;

struct FormatItem {
  engine::RoundKind kind = engine::RoundKind::Pools;
  int poolsNumber = 0;  // pools rounds at positions up to this one
  int deNumber = 0;     // direct eliminations at positions up to this one
  int stage = 0;        // rounds other than cuts at positions up to this one (a cut shares its round's)
  bool locked = false;
  bool followed = false;
  bool canMoveUp = false;
  bool canMoveDown = false;
  bool removable = false;
  bool finalDe = false;  // a direct elimination fenced to the final
  bool offersAlone = false;   // the stage before is pools
  bool offersExempt = false;  // from the second stage on
  std::vector<engine::RoundKind> insertAfter;
  // Direct eliminations only: nothing for an option the round does not offer.
  std::vector<std::optional<int>> stopChoices;
  std::vector<std::optional<int>> repechageChoices;
  std::vector<std::optional<int>> placementChoices;
};

struct FormatEditor {
  engine::Rounds rounds;
  std::vector<FormatItem> items;
  std::vector<engine::RoundKind> insertBefore;
  std::vector<engine::RoundKind> append;
  int stages = 0;
  int poolsStages = 0;
  int deStages = 0;
  bool anyDrawn = false;
  bool anyTableau = false;
  bool endsHere = false;
};

FormatEditor formatEditor(const engine::DerivedEvent& event);

// The kinds a round may be inserted as at list position `at` (0 ... size); empty outside it.
std::vector<engine::RoundKind> insertsAt(const FormatEditor& editor, int at);

// The "format" part: `rounds`, `preset`, then the editor's fields.
nlohmann::ordered_json formatPartJson(const engine::DerivedEvent& event);

}  // namespace varnel::views
