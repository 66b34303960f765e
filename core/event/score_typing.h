#pragma once
// Scores as a bout list's number fields send them, and the score check's findings as messages:
// the pools' bout list and the tableau's bouts read typing alike.

#include <string_view>

#include "core/engine/pools/pool_results.h"
#include "core/event/event_contract.h"

namespace varnel::event {

// Nothing typed but spaces.
bool blankField(std::string_view text);

// A number field: a whole number, or -1 for anything else (which the score check names). The
// field is a number box, so "2.5", "-1" and "1e1" arrive as typed.
int fieldHits(std::string_view text);

std::string_view trimmedField(std::string_view text);

// The message shown where the score was typed.
Message scoreProblemMessage(const engine::ScoreProblem& problem);

}  // namespace varnel::event
