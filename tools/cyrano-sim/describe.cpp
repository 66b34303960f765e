#include "tools/cyrano-sim/describe.h"

#include "core/cyrano/parse.h"

namespace varnel::sim {

namespace {

void appendWord(std::string& line, std::string_view word) {
  if (!word.empty()) line += " " + std::string(word);
}

void appendFencer(std::string& line, std::string_view side, const cyrano::CyranoFencer& fencer) {
  if (fencer == cyrano::CyranoFencer{}) return;
  line += " | " + std::string(side);
  appendWord(line, fencer.id);
  appendWord(line, fencer.name);
  appendWord(line, fencer.nation);
  line += " score " + (fencer.score.empty() ? std::string("-") : fencer.score);
  appendWord(line, fencer.status);
}

}  // namespace

std::string describeDatagram(std::string_view text) {
  const auto message = cyrano::parseCyrano(text);
  if (!message) return "not Cyrano: " + std::string(text);
  std::string line = message->command + " piste " + message->piste;
  if (!message->compe.empty() || !message->match.empty()) {
    line += " bout " + message->compe + "/" + message->phase + "/" + message->poultab + "/" + message->match;
  }
  if (!message->state.empty()) line += " state " + message->state;
  appendFencer(line, "right", message->right);
  appendFencer(line, "left", message->left);
  return line;
}

}  // namespace varnel::sim
