/*
 * Builds the page's view of one bracket bout. It looks up the seeded fencers by id and decides the
 * bye under the table's ByeRule. The winner, hits and out status come from a stored result that
 * still matches both fencers; otherwise the winner comes from the bracket alone. The piste,
 * referee and official come from the bout's `where` fact.
 */
#include "core/engine/tableau/tableau_bout_views.h"

#include "core/facts/read_fact.h"

namespace varnel::engine {
namespace {

std::string textField(const nlohmann::json& record, const char* name) {
  const auto found = record.find(name);
  return found != record.end() && found->is_string() ? found->get<std::string>() : std::string{};
}

}  // namespace

TableauBout TableauBoutViews::view(const BracketBout& bout, const std::string& name, int number, ByeRule rule) const {
  TableauBout view;
  view.key = bout.key;
  view.name = name;
  view.number = number;
  if (bout.fencers[0]) view.top = fencer(*bout.fencers[0]);
  if (bout.fencers[1]) view.bottom = fencer(*bout.fencers[1]);
  const bool emptySide = !bout.full();
  switch (rule) {
    case ByeRule::FirstTable:
      view.bye = emptySide;
      break;
    case ByeRule::LaterTable:  // also the final after a repechage, which has no winner while waiting
      view.bye = emptySide && bout.winner.has_value();
      break;
    case ByeRule::Own:
      view.bye = bout.bye;
      break;
  }
  // A bye is won by whichever side has a fencer. When both sides are empty, the winner stays
  // unset.
  if (view.bye) {
    if (bout.fencers[0])
      view.winner = BoutSide::Top;
    else if (bout.fencers[1])
      view.winner = BoutSide::Bottom;
  } else if (bout.winner) {
    if (const auto* stored = matchingResult(results_, bout)) {
      view.winner = stored->winner;
      view.hits = stored->hits;
      view.out = stored->out;
    } else {
      // With no stored result that matches, only the winner's side is known; hits and out stay
      // empty.
      view.winner = *bout.winner == *bout.fencers[0] ? BoutSide::Top : BoutSide::Bottom;
    }
  }
  // The place is also the key of the `where` fact, for example "de/{tableau}/8/2".
  view.place = "de/" + tableau_ + "/" + bout.key;
  if (const auto where = facts::readFact(facts_, facts::factKeys::where(event_, view.place)))
    view.where = {textField(*where, "piste"), textField(*where, "referee"), textField(*where, "official")};
  return view;
}

}  // namespace varnel::engine
