/*
 * Reads scores typed into the page's number boxes and turns the score check's problems into
 * catalogue messages with their values.
 */
#include "core/event/score_typing.h"

#include <charconv>

namespace varnel::event {

namespace {
constexpr std::string_view spaces = " \t\r\n\f\v";
}  // namespace

bool blankField(std::string_view text) { return text.find_first_not_of(spaces) == std::string_view::npos; }

std::string_view trimmedField(std::string_view text) {
  const auto first = text.find_first_not_of(spaces);
  if (first == std::string_view::npos) return {};
  // Length runs from the first to the last non-space, so " 5 " gives first 1 and last 1, hence
  // "5".
  return text.substr(first, text.find_last_not_of(spaces) - first + 1);
}

int fieldHits(std::string_view text) {
  const auto digits = trimmedField(text);
  int value = 0;
  // An empty or blank field fails to parse and gives -1. "2.5" stops at the dot, so the end check
  // gives -1. "-1" parses but is caught by the sign test. Out-of-range values give an error.
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc{} || end != digits.data() + digits.size() || value < 0) return -1;
  return value;
}

Message scoreProblemMessage(const engine::ScoreProblem& problem) {
  using engine::ScoreProblemKind;
  switch (problem.kind) {
    case ScoreProblemKind::NotWhole: return {"score_whole_number"};
    case ScoreProblemKind::AboveTarget: return {"score_to_target", {{"target", problem.target}}};
    case ScoreProblemKind::WinnerFewer: return {"score_winner_fewer"};
    case ScoreProblemKind::LevelAtTarget:
      return {"score_level_at_target",
              {{"target", problem.target}, {"winner", problem.winner}, {"loser", problem.loser}}};
    case ScoreProblemKind::BothVictory: return {"score_both_won"};
    case ScoreProblemKind::BothDefeat: return {"score_both_lost"};
  }
  // Reached only for a kind outside the cases listed above.
  return {"score_whole_number"};
}

}  // namespace varnel::event
