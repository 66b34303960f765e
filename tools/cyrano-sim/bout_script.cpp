#include "tools/cyrano-sim/bout_script.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "tools/cyrano-sim/words.h"

namespace varnel::sim {
namespace {

using cyrano::CyranoFencer;
using cyrano::CyranoMessage;

// How many values each action takes, and what each may be.
struct Shape {
  std::size_t count;
  std::vector<std::vector<std::string>> allowed;  // per value; empty: a number
};

const std::map<std::string, Shape, std::less<>>& shapes() {
  static const std::vector<std::string> sides{"right", "left"};
  static const std::map<std::string, Shape, std::less<>> known{
      {"fence", {0, {}}},
      {"halt", {0, {}}},
      {"pause", {0, {}}},
      {"end", {0, {}}},
      {"double", {0, {}}},
      {"touch", {1, {sides}}},
      {"white", {1, {sides}}},
      {"abandon", {1, {sides}}},
      {"card", {2, {{"yellow", "red"}, sides}}},
      {"pcard", {2, {{"1", "2", "3"}, sides}}},
      {"priority", {1, {{"R", "L", "N"}}}},
      {"score", {2, {{}, {}}}},
  };
  return known;
}

std::optional<double> number(std::string_view text) {
  double value = 0;
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (failure != std::errc{} || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

bool isCount(std::string_view text) {
  unsigned value = 0;
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  return failure == std::errc{} && end == text.data() + text.size() && value < 100;
}

std::string join(const std::vector<std::string>& words) {
  std::string joined;
  for (const auto& word : words) joined += (joined.empty() ? "" : "|") + word;
  return joined;
}

CyranoFencer& sideOf(CyranoMessage& machine, std::string_view side) {
  return side == "right" ? machine.right : machine.left;
}

int scoreOf(const CyranoFencer& fencer) {
  int value = 0;
  std::from_chars(fencer.score.data(), fencer.score.data() + fencer.score.size(), value);
  return value;
}

void addHit(CyranoFencer& fencer) {
  fencer.score = std::to_string(scoreOf(fencer) + 1);
  fencer.light = "1";
}

// Statuses as the machine shows them when the bout ends.
void decide(CyranoMessage& machine) {
  auto& right = machine.right;
  auto& left = machine.left;
  if (right.status == "A" || left.status == "A") {
    if (right.status != "A") right.status = "V";
    if (left.status != "A") left.status = "V";
    return;
  }
  const int difference = scoreOf(right) - scoreOf(left);
  const bool rightWins = difference > 0 || (difference == 0 && machine.priority == "R");
  const bool leftWins = difference < 0 || (difference == 0 && machine.priority == "L");
  right.status = rightWins ? "V" : leftWins ? "D" : "U";
  left.status = leftWins ? "V" : rightWins ? "D" : "U";
}

}  // namespace

std::variant<BoutScript, std::string> parseBoutScript(std::string_view text) {
  BoutScript script;
  std::size_t lineNumber = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    auto words = splitWords(line.substr(0, line.find('#')));
    if (words.empty()) continue;
    const auto problem = [&](const std::string& what) { return "line " + std::to_string(lineNumber) + ": " + what; };
    if (!script.steps.empty() && script.steps.back().action == "end") return problem("nothing may follow end");
    const auto at = number(words[0]);
    if (!at) return problem("starts with the seconds from the bout's start, such as 0.5");
    if (!script.steps.empty() && *at < script.steps.back().at) return problem("the steps must be in order of time");
    if (words.size() < 2) return problem("names no action");
    const auto shape = shapes().find(words[1]);
    if (shape == shapes().end()) return problem("unknown action " + words[1]);
    std::vector<std::string> values(words.begin() + 2, words.end());
    if (values.size() != shape->second.count)
      return problem(words[1] + " takes " + std::to_string(shape->second.count) + " value(s)");
    for (std::size_t index = 0; index < values.size(); ++index) {
      const auto& allowed = shape->second.allowed[index];
      const bool fits = allowed.empty() ? isCount(values[index])
                                        : std::find(allowed.begin(), allowed.end(), values[index]) != allowed.end();
      if (!fits) return problem(words[1] + ": " + values[index] + " is not " + (allowed.empty() ? "a score" : join(allowed)));
    }
    script.steps.push_back({*at, words[1], std::move(values)});
  }
  if (script.steps.empty() || script.steps.back().action != "end") return std::string("the bout never reaches end");
  return script;
}

void applyStep(const BoutStep& step, CyranoMessage& machine) {
  machine.right.light = machine.left.light = "0";
  machine.right.white = machine.left.white = "0";
  const auto& action = step.action;
  const auto value = [&](std::size_t index) -> const std::string& { return step.values[index]; };
  if (action == "fence") {
    machine.state = "F";
  } else if (action == "halt") {
    machine.state = "H";
  } else if (action == "pause") {
    machine.state = "P";
  } else if (action == "touch") {
    addHit(sideOf(machine, value(0)));
  } else if (action == "double") {
    addHit(machine.right);
    addHit(machine.left);
  } else if (action == "white") {
    sideOf(machine, value(0)).white = "1";
  } else if (action == "card") {
    auto& fencer = sideOf(machine, value(1));
    (value(0) == "yellow" ? fencer.yellow : fencer.red) = "1";
  } else if (action == "pcard") {
    sideOf(machine, value(1)).pcard = value(0);
  } else if (action == "score") {
    machine.right.score = value(0);
    machine.left.score = value(1);
  } else if (action == "priority") {
    machine.priority = value(0);
  } else if (action == "abandon") {
    sideOf(machine, value(0)).status = "A";
  } else if (action == "end") {
    machine.state = "E";
    decide(machine);
  }
}

std::string stopwatchText(double secondsFenced) {
  const int left = std::max(0, 180 - static_cast<int>(secondsFenced));
  const int seconds = left % 60;
  return std::to_string(left / 60) + (seconds < 10 ? ":0" : ":") + std::to_string(seconds);
}

}  // namespace varnel::sim
