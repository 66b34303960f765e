#pragma once
// Pool scores: reading the two typed boxes of a bout, checking the score, and storing it in one
// orientation whichever fencer the bout order put on the right.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "core/facts/fact_keys.h"

namespace varnel::engine {

enum class Side { Right, Left };

std::string_view sideName(Side side);  // "right", "left"

enum class BoxMark { None, Victory, Defeat };

struct EmptyBox {
  bool operator==(const EmptyBox&) const = default;
};

struct TypedBox {
  int hits = 0;
  BoxMark mark = BoxMark::None;
  bool operator==(const TypedBox&) const = default;
};

using ScoreBox = std::variant<EmptyBox, TypedBox>;

// Nothing when the text is not a score. A box is an optional V or D and an optional number of
// one or two digits, spaces allowed around both; "V" alone means the target.
//   readScoreBox(" v 3 ", 5) == TypedBox{3, BoxMark::Victory};  readScoreBox("D", 5) == nullopt
std::optional<ScoreBox> readScoreBox(std::string_view text, int target);

// Why a typed score may not be stored, with the numbers its message names: a page says it in its
// own language from these, the English text below is for callers without a catalogue.
enum class ScoreProblemKind {
  NotWhole,         // a value is not a whole number of 0 or more
  AboveTarget,      // the winner's hits are above the target
  WinnerFewer,      // the loser has more hits than the winner
  LevelAtTarget,    // both at the target
  BothVictory,      // both boxes marked V
  BothDefeat,       // both boxes marked D
};

struct ScoreProblem {
  ScoreProblemKind kind = ScoreProblemKind::NotWhole;
  int target = 0;
  int winner = 0;  // the winner's and the loser's hits, as the message shows them
  int loser = 0;
  bool operator==(const ScoreProblem&) const = default;
};

std::string scoreProblemText(const ScoreProblem& problem);

struct CombinedScore {
  std::array<int, 2> hits{};           // right's, left's
  std::optional<Side> winner;          // none with a level score that has no V yet
  std::optional<std::string> problem;  // set: nothing may be written
  std::optional<ScoreProblem> why;     // set with `problem`
  bool operator==(const CombinedScore&) const = default;
};

CombinedScore combineScoreBoxes(const TypedBox& right, const TypedBox& left, int target);

// Nothing when the score may be stored, else the reason, in English whatever the page language.
// Note the order: the left fencer's hits first.
std::optional<std::string> checkScore(std::array<int, 2> leftRight, Side winner, int target);
std::optional<ScoreProblem> findScoreProblem(std::array<int, 2> leftRight, Side winner, int target);

// A pool bout's result as the pool sees it: right's hits first.
struct BoutResult {
  std::array<int, 2> hits{};
  Side winner = Side::Right;
  bool operator==(const BoutResult&) const = default;
};

// The `bout` fact for a result. The stored value belongs to the two ids in text order, so the
// same score reads back whichever fencer a later bout order puts on the right.
facts::FactPair writePoolBout(std::string_view event, std::string_view draw, std::string_view right,
                              std::string_view left, std::array<int, 2> rightLeftHits, Side winner);

// A stored `bout` value (already passed through its reader) turned to the right/left of a bout.
std::optional<BoutResult> readPoolBout(const nlohmann::json& value, std::string_view right, std::string_view left);

}  // namespace varnel::engine
