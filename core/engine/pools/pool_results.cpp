/*
 * Reads what is typed into a pool sheet box, checks a winner's and loser's hits against the bout's
 * target, and stores or reads a bout result in one fixed orientation. combineScoreBoxes turns a
 * right and a left box into hits and a winner, then runs findScoreProblem, the same check
 * checkScore and scoreProblemText report through. writePoolBout and readPoolBout flip hits and
 * winner by the same test on the two ids, so a value written under one right/left order reads back
 * correctly under the other.
 */
#include "core/engine/pools/pool_results.h"

#include <cstdint>
#include <limits>
#include <utility>

namespace varnel::engine {
namespace {

constexpr std::string_view noBreakSpace = "\xC2\xA0";

// Spaces as typed into a box, including the no-break space some keyboards and pastes give.
std::size_t skipSpaces(std::string_view text, std::size_t at) {
  // Returns the first index at or after `at` that is not a space, or text.size() when only spaces
  // remain, which is how readScoreBox tells that the whole text was used.
  while (at < text.size()) {
    const char c = text[at];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
      ++at;
    } else if (text.substr(at, noBreakSpace.size()) == noBreakSpace) {
      at += noBreakSpace.size();
    } else {
      break;
    }
  }
  return at;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// U+2019 in "can’t" and U+2013 between the numbers: the texts are shown exactly as written.
std::string levelAtTargetText(int target, int winner, int loser) {
  return "A bout to " + std::to_string(target) + " hits can\u2019t end " + std::to_string(winner) + "\u2013" +
         std::to_string(loser) + ".";
}

}  // namespace

std::string_view sideName(Side side) { return side == Side::Right ? "right" : "left"; }

// The mark must come before the number: in "5 V" the V is left over after the digits and the box
// is rejected. A third digit is left over too, so "123" gives nothing rather than 12.
std::optional<ScoreBox> readScoreBox(std::string_view text, int target) {
  auto at = skipSpaces(text, 0);
  auto mark = BoxMark::None;
  if (at < text.size()) {
    const char c = text[at];
    if (c == 'V' || c == 'v') mark = BoxMark::Victory;
    if (c == 'D' || c == 'd') mark = BoxMark::Defeat;
    if (mark != BoxMark::None) at = skipSpaces(text, at + 1);
  }
  std::optional<int> hits;
  for (int digits = 0; digits < 2 && at < text.size() && isDigit(text[at]); ++digits, ++at)
    hits = hits.value_or(0) * 10 + (text[at] - '0');
  at = skipSpaces(text, at);
  if (at != text.size()) return std::nullopt;

  // Blank or spaces-only text, with no mark and no digits, is an empty box rather than a score.
  if (!hits && mark == BoxMark::None) return EmptyBox{};
  if (!hits && mark == BoxMark::Defeat) return std::nullopt;
  return TypedBox{hits.value_or(target), mark};
}

std::string scoreProblemText(const ScoreProblem& problem) {
  switch (problem.kind) {
    case ScoreProblemKind::NotWhole: return "A score is a whole number of hits.";
    case ScoreProblemKind::AboveTarget: return "This bout is to " + std::to_string(problem.target) + " hits.";
    case ScoreProblemKind::WinnerFewer: return "The winner has fewer hits than the loser.";
    case ScoreProblemKind::LevelAtTarget: return levelAtTargetText(problem.target, problem.winner, problem.loser);
    case ScoreProblemKind::BothVictory: return "Only one fencer can win a bout.";
    case ScoreProblemKind::BothDefeat: return "One fencer must win the bout.";
  }
  // Reached only for a kind value outside the enumerators; the text is then empty.
  return {};
}

// The checks run in this order and only the first failure is reported: with target 5 and hits {-1,
// 9}, NotWhole is reported, not AboveTarget. A level score below the target, such as 3–3, passes
// here; only both at the target is refused.
std::optional<ScoreProblem> findScoreProblem(std::array<int, 2> leftRight, Side winner, int target) {
  const int winnerHits = winner == Side::Left ? leftRight[0] : leftRight[1];
  const int loserHits = winner == Side::Left ? leftRight[1] : leftRight[0];
  auto problem = [&](ScoreProblemKind kind) { return ScoreProblem{kind, target, winnerHits, loserHits}; };
  if (winnerHits < 0 || loserHits < 0) return problem(ScoreProblemKind::NotWhole);
  if (winnerHits > target) return problem(ScoreProblemKind::AboveTarget);
  if (loserHits > winnerHits) return problem(ScoreProblemKind::WinnerFewer);
  if (winnerHits == target && loserHits == target) return problem(ScoreProblemKind::LevelAtTarget);
  return std::nullopt;
}

std::optional<std::string> checkScore(std::array<int, 2> leftRight, Side winner, int target) {
  if (const auto problem = findScoreProblem(leftRight, winner, target)) return scoreProblemText(*problem);
  return std::nullopt;
}

// The winner comes from a V on one side or a D on the other, else from the higher hits; a level
// unmarked score leaves none, and the check then uses left only to test the numbers. Unmarked 5–5
// to 5 fails as LevelAtTarget, unmarked 3–3 passes without a winner, and right V with 2 against
// left 4 names right and fails as WinnerFewer.
CombinedScore combineScoreBoxes(const TypedBox& right, const TypedBox& left, int target) {
  CombinedScore result{{right.hits, left.hits}, std::nullopt, std::nullopt, std::nullopt};
  auto fail = [&](ScoreProblem problem) {
    result.winner.reset();
    result.problem = scoreProblemText(problem);
    result.why = problem;
    return result;
  };
  if (right.mark != BoxMark::None && right.mark == left.mark)
    return fail({right.mark == BoxMark::Victory ? ScoreProblemKind::BothVictory : ScoreProblemKind::BothDefeat, target});
  if (right.mark == BoxMark::Victory || left.mark == BoxMark::Defeat) {
    result.winner = Side::Right;
  } else if (left.mark == BoxMark::Victory || right.mark == BoxMark::Defeat) {
    result.winner = Side::Left;
  } else if (right.hits != left.hits) {
    result.winner = right.hits > left.hits ? Side::Right : Side::Left;
  }
  // findScoreProblem takes the left fencer's hits first, hence the reversed pair.
  if (const auto problem = findScoreProblem({left.hits, right.hits}, result.winner.value_or(Side::Left), target))
    return fail(*problem);
  return result;
}

// The id that sorts first takes index 0: right "b", left "a", hits {5, 3}, winner Right are stored
// as hits [3, 5] and winner 1.
facts::FactPair writePoolBout(std::string_view event, std::string_view draw, std::string_view right,
                              std::string_view left, std::array<int, 2> rightLeftHits, Side winner) {
  auto hits = rightLeftHits;
  int storedWinner = winner == Side::Right ? 0 : 1;
  if (right > left) {
    std::swap(hits[0], hits[1]);
    storedWinner = 1 - storedWinner;
  }
  return {facts::factKeys::bout(event, draw, right, left),
          nlohmann::json{{"hits", nlohmann::json::array({hits[0], hits[1]})}, {"winner", storedWinner}}};
}

// A missing field, a hit count that is not an integer, negative or above int, or a winner other
// than 0 or 1 gives nothing. The swap repeats writePoolBout's test, so hits [3, 5] with winner 1
// read for right "b", left "a" give {5, 3} and Side::Right.
std::optional<BoutResult> readPoolBout(const nlohmann::json& value, std::string_view right, std::string_view left) {
  if (!value.is_object()) return std::nullopt;
  const auto hits = value.find("hits");
  const auto winner = value.find("winner");
  // Hits outside int were never written by this program; they read as no result rather than
  // wrapping round into a plausible score.
  auto fits = [](const nlohmann::json& number) {
    if (number.is_number_unsigned()) return number.get<std::uint64_t>() <= std::numeric_limits<int>::max();
    return number.is_number_integer() && number.get<std::int64_t>() >= 0 &&
           number.get<std::int64_t>() <= std::numeric_limits<int>::max();
  };
  if (hits == value.end() || winner == value.end() || !hits->is_array() || hits->size() != 2 || !fits((*hits)[0]) ||
      !fits((*hits)[1]) || !winner->is_number_integer())
    return std::nullopt;
  std::array<int, 2> stored{(*hits)[0].get<int>(), (*hits)[1].get<int>()};
  int storedWinner = winner->get<int>();
  if (storedWinner != 0 && storedWinner != 1) return std::nullopt;
  if (right > left) {
    std::swap(stored[0], stored[1]);
    storedWinner = 1 - storedWinner;
  }
  return BoutResult{stored, storedWinner == 0 ? Side::Right : Side::Left};
}

}  // namespace varnel::engine
