#pragma once
// A bout as a machine fences it, step by step over time: the file `--bout` names. Every machine
// plays it for each bout it is shown, on the keys and fencers of that DISP.
//
//   # SECONDS ACTION   seconds from the bout's start, in order; # starts a comment
//   0    fence                     the clock runs (state F)
//   0.4  touch right               a hit: the side's score goes up, its lamp lights
//   0.7  double                    a hit to each side
//   0.9  white left                an off-target lamp
//   1.0  halt                      the referee stops the bout (state H); `pause` is a break (P)
//   1.1  card yellow left          also: card red SIDE, pcard 1|2|3 SIDE (P-yellow, P-red, P-black)
//   1.2  score 4 4                 sets both scores, right then left
//   1.3  priority R                R, L or N
//   1.4  abandon right             the side withdraws (status A)
//   1.5  end                       the bout ends (state E): the last step, always
//
// At the end the side with more hits has status V and the other D; on equal hits the side with
// priority wins; with equal hits and no priority both stay U, which the software refuses (NAK).

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/cyrano/message.h"

namespace varnel::sim {

enum class Side { Right, Left };

struct BoutStep {
  double at = 0;         // seconds from the bout's start
  std::string action;    // fence, halt, pause, touch, double, white, card, pcard, score, priority, abandon, end
  std::vector<std::string> values{};
};

struct BoutScript {
  std::vector<BoutStep> steps;
  // Seconds from the start to the end step.
  double length() const { return steps.empty() ? 0 : steps.back().at; }
};

// The script, or "line N: what is wrong".
std::variant<BoutScript, std::string> parseBoutScript(std::string_view text);

// What the step does to the machine's state. Lamps light for the message of their step only.
void applyStep(const BoutStep& step, cyrano::CyranoMessage& machine);

// The clock as machines show it, counting down from 3:00 by the seconds fenced: "2:57".
std::string stopwatchText(double secondsFenced);

}  // namespace varnel::sim
