/*
 * Rebuilds one tableau stage from its stored draw fact and its bout results. buildTableau takes
 * the seeds from the fact's list, limited to fencers ranked by the stage before (or still entered)
 * plus exempt fencers joining here. It lets settleBrackets play the brackets and turns the played
 * bouts into named tables through TableauBoutViews. It then counts open bouts, gathers withdrawals
 * and exclusions, and lays out places, eliminated and unplaced fencers, carrying on those of the
 * stage before. summariseTableau condenses the finished tableau into the StageSummary the next
 * stage is built from.
 */
#include "core/engine/tableau/build_tableau.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>
#include <unordered_set>

#include "core/engine/fencers/fencers.h"
#include "core/engine/tableau/tableau_bout_views.h"
#include "core/engine/tableau/tableau_brackets.h"
#include "core/engine/tableau/tableau_tables.h"
#include "core/facts/read_fact.h"

namespace varnel::engine {
namespace {

using nlohmann::json;

// Collects the string items of an array field in order, skipping items that are not strings; a
// missing or non-array field gives an empty list.
std::vector<std::string> texts(const json& record, const char* name) {
  std::vector<std::string> list;
  const auto found = record.find(name);
  if (found == record.end() || !found->is_array()) return list;
  for (const auto& item : *found)
    if (item.is_string()) list.push_back(item.get<std::string>());
  return list;
}

// The field's text, or an empty string when it is missing or not a string.
std::string textField(const json& record, const char* name) {
  const auto found = record.find(name);
  return found != record.end() && found->is_string() ? found->get<std::string>() : std::string{};
}

}  // namespace

std::optional<Tableau> buildTableau(const facts::FactMap& facts, std::string_view event, int ordinal,
                                    const TableauRoundSpec& round, const StageSummary* before) {
  return buildTableau(facts, event, ordinal, round, before, eventFencers(facts, event));
}

std::optional<Tableau> buildTableau(const facts::FactMap& facts, std::string_view event, int ordinal,
                                    const TableauRoundSpec& round, const StageSummary* before,
                                    std::span<const EventFencer> eventList) {
  const auto fact = facts::readFact(facts, facts::factKeys::tableau(event, ordinal));
  if (!fact) return std::nullopt;
  // A draw whose "pools" field differs from the draw id of the stage before was made against
  // another version of that stage, so the tableau counts as not drawn; with no stage before, the
  // field must be empty or missing.
  if (textField(*fact, "pools") != (before ? before->draw : std::string{})) return std::nullopt;

  Tableau tableau;
  tableau.id = textField(*fact, "id");

  // Who may be seeded: those ranked by the stage before (or, in a first stage, those still
  // entered), and the exempt fencers who join here.
  std::unordered_map<std::string_view, const EventFencer*> entered;
  for (const auto& fencer : eventList) entered.emplace(fencer.id, &fencer);
  const auto factSeeds = texts(*fact, "seeds");
  std::unordered_map<std::string, EventFencer> known;
  if (before) {
    // Fencers ranked by the stage before take their entry from the event's list when it has them,
    // else the fencer held in the ranking line.
    for (const auto& line : before->ranking) {
      const auto found = entered.find(line.id);
      known.emplace(line.id, found != entered.end() ? *found->second : static_cast<const EventFencer&>(line.fencer));
    }
  } else {
    // In a first stage only the fact's seeds who are still entered can be seeded.
    for (const auto& id : factSeeds)
      if (const auto found = entered.find(id); found != entered.end()) known.emplace(id, *found->second);
  }
  std::vector<std::string> exemptIds;
  // Keeps entered exempt ids once each, in the order first met: those handed on by the stage
  // before, then the fact's own.
  auto addExempt = [&](const std::vector<std::string>& ids) {
    for (const auto& id : ids)
      if (entered.contains(id) && std::find(exemptIds.begin(), exemptIds.end(), id) == exemptIds.end())
        exemptIds.push_back(id);
  };
  if (before) addExempt(before->exempt);
  addExempt(texts(*fact, "exempt"));
  const std::unordered_set<std::string> seededList(factSeeds.begin(), factSeeds.end());
  // An exempt fencer becomes seedable only when the fact seeds them; emplace leaves an entry
  // already known untouched.
  for (const auto& id : exemptIds)
    if (seededList.contains(id)) known.emplace(id, *entered.at(id));

  std::vector<std::string> seeds;
  std::unordered_map<std::string, SeededFencer> seeded;
  // Seed numbers count only the ids kept, so seeds [a, x, a, b] with x unknown give a seed 1 and b
  // seed 2.
  for (const auto& id : factSeeds) {
    const auto found = known.find(id);
    if (found == known.end() || seeded.contains(id)) continue;
    seeds.push_back(id);
    seeded.emplace(id, SeededFencer{found->second, static_cast<int>(seeds.size())});
    tableau.seeds.push_back(seeded.at(id));
  }
  // Exempt fencers the draw did not seed wait for a later stage.
  for (const auto& id : exemptIds)
    if (!seeded.contains(id)) tableau.exempt.push_back(id);

  const auto settings = tableauSettings(*fact, round, static_cast<int>(seeds.size()));
  tableau.to = settings.to;
  tableau.placement = settings.placement;

  // A result counts only while its bout has the fencers it was scored with, and a result can
  // change who reaches a later bout, so the brackets are played again until nothing changes.
  const auto results = storedResults(facts, event, tableau.id);
  const auto brackets = settleBrackets(seeds, settings, results);
  const auto& play = brackets.play;
  if (play.repechageFrom > 0) tableau.repechageFrom = play.repechageFrom;

  const TableauBoutViews views(facts, event, tableau.id, results, seeded);
  // Each main table of n bouts is named for its 2n lines; only the first table uses the
  // first-table bye rule.
  for (std::size_t i = 0; i < play.mainTables.size(); ++i) {
    const int size = static_cast<int>(play.mainTables[i].size()) * 2;
    const auto name = mainTableName(size);
    tableau.tables.push_back(
        {size, name, views.bouts(play.mainTables[i], name, i == 0 ? ByeRule::FirstTable : ByeRule::LaterTable)});
  }
  for (const auto& repechage : play.repechageTables) {
    const int size = static_cast<int>(repechage.bouts.size()) * 2;
    const auto name = repechageRoundName(repechage.round);
    tableau.repechage.push_back({{size, name, views.bouts(repechage.bouts, name, ByeRule::Own)},
                                 "r-" + std::to_string(repechage.round),
                                 repechage.round,
                                 repechage.waiting});
  }
  tableau.finalWaiting = play.finalWaiting;
  for (const auto& table : play.finalTables) {
    const int size = static_cast<int>(table.size()) * 2;
    const auto name = finalTableName(size);
    tableau.final.push_back({size, name, views.bouts(table, name, ByeRule::LaterTable)});
  }
  if (brackets.placement) {
    for (const auto& bracket : brackets.placement->tables) {
      tableau.placements.push_back(
          {{bracket.size, bracket.name, views.bouts(bracket.bouts, bracket.name, ByeRule::Own)},
           bracket.id,
           bracket.from,
           bracket.to});
      // The bracket with id "3" is the single third-place bout, also kept apart as third.
      if (bracket.id == "3") tableau.third = tableau.placements.back().bouts.front();
    }
  }
  for (const auto& swap : play.swaps)
    tableau.swaps.push_back({swap.round, views.fencer(swap.moved), views.fencer(swap.swappedWith)});

  // Counting bouts, and who left the tableau by withdrawal or exclusion.
  std::unordered_map<std::string, OutStatus> outOf;
  // A bout is ready when both fencers are set and it has no winner; each undecided bout that is
  // not a bye counts as remaining. A decided bout marked out records its loser: the first status
  // stays unless a later one is Excluded, which overrides it.
  auto count = [&](const std::vector<TableauBout>& bouts) {
    for (const auto& bout : bouts) {
      if (bout.top && bout.bottom && !bout.winner) tableau.ready.push_back(bout);
      if (!bout.bye && !bout.winner) ++tableau.remaining;
      if (bout.out && bout.winner && bout.top && bout.bottom) {
        const auto& loser = *bout.winner == BoutSide::Top ? bout.bottom->id : bout.top->id;
        auto& status = outOf.try_emplace(loser, *bout.out).first->second;
        if (*bout.out == OutStatus::Excluded) status = OutStatus::Excluded;
      }
    }
  };
  for (const auto& table : tableau.tables) count(table.bouts);
  for (const auto& repechage : tableau.repechage) count(repechage.bouts);
  for (const auto& table : tableau.final) count(table.bouts);
  for (const auto& bracket : tableau.placements) count(bracket.bouts);

  // Places from placement brackets replace the main-table places of the fencers they place again.
  Places places = play.placed;
  if (brackets.placement) {
    for (const auto& id : brackets.placement->replaced) places.erase(id);
    for (const auto& [id, place] : brackets.placement->placed) places[id] = place;
  }
  // With one fencer going through, the tableau is over once no final waits and every seed has a
  // place; otherwise the played brackets decide this and who advances.
  if (settings.to == 1) {
    tableau.finished = !play.finalWaiting &&
                       std::all_of(seeds.begin(), seeds.end(), [&](const auto& id) { return places.contains(id); });
  } else {
    tableau.finished = play.finished;
    for (const auto& id : play.advancing) tableau.advancing.push_back(seeded.at(id));
  }

  // Places: those who advance, then this tableau's placed fencers, then those out before it.
  if (settings.to > 1 && tableau.finished) {
    int place = 1;
    for (const auto& fencer : tableau.advancing) tableau.places.push_back({place++, fencer, ""});
  }
  std::vector<TableauPlace> placedHere;
  placedHere.reserve(seeds.size());
  // Excluded seeds get no place; fencers with any other out status keep theirs, noted Withdrew.
  // The stable sort keeps seed order among equal places, such as two thirds.
  for (const auto& fencer : tableau.seeds) {
    const auto place = places.find(fencer.id);
    if (place == places.end()) continue;
    const auto out = outOf.find(fencer.id);
    if (out != outOf.end() && out->second == OutStatus::Excluded) continue;
    placedHere.push_back({place->second, fencer, out != outOf.end() ? "Withdrew" : ""});
  }
  std::stable_sort(placedHere.begin(), placedHere.end(),
                   [](const auto& a, const auto& b) { return a.place < b.place; });
  tableau.eliminatedAll.reserve(placedHere.size() + (before ? before->ranking.size() + before->eliminated.size() : 0));
  for (const auto& placed : placedHere) tableau.eliminatedAll.push_back({placed.fencer, placed.note});
  tableau.places.reserve(tableau.places.size() + placedHere.size());
  std::move(placedHere.begin(), placedHere.end(), std::back_inserter(tableau.places));

  // Those out before this tableau: ranked fencers it did not seed, then the stage before's
  // eliminated.
  std::vector<NotedFencer> outBefore;
  if (before) {
    for (const auto& line : before->ranking)
      if (!seeded.contains(line.id)) outBefore.push_back({line.fencer, ""});
    outBefore.insert(outBefore.end(), before->eliminated.begin(), before->eliminated.end());
  }
  // Once finished they follow every seed: with 16 seeded, the first of them is 17th.
  if (tableau.finished) {
    int place = static_cast<int>(seeds.size()) + 1;
    for (const auto& fencer : outBefore) tableau.places.push_back({place++, fencer.fencer, fencer.note});
  }

  for (const auto& fencer : tableau.seeds) {
    const auto out = outOf.find(fencer.id);
    if (out != outOf.end() && out->second == OutStatus::Excluded) tableau.unplacedAll.push_back({fencer, "Excluded"});
  }
  // Until the tableau is finished only its own exclusions are shown as unplaced; afterwards those
  // carried from the stage before are shown too.
  tableau.unplaced = tableau.unplacedAll;
  if (before) tableau.unplacedAll.insert(tableau.unplacedAll.end(), before->unplaced.begin(), before->unplaced.end());
  if (tableau.finished) tableau.unplaced = tableau.unplacedAll;

  tableau.eliminatedAll.insert(tableau.eliminatedAll.end(), outBefore.begin(), outBefore.end());

  // Stale when the stage before is incomplete or stageStale sets its ranking against the seeds
  // that came through it, leaving out exempt fencers who joined here.
  if (before) {
    const std::unordered_set<std::string> joined(exemptIds.begin(), exemptIds.end());
    std::vector<std::string> throughRanking;
    for (const auto& id : seeds)
      if (!joined.contains(id)) throughRanking.push_back(id);
    tableau.stale = !before->complete || stageStale(std::span<const RoundRankingLine>(before->ranking),
                                                    std::span<const std::string>(throughRanking));
  }
  return tableau;
}

// Hands on the advancing fencers ranked 1, 2, ... in order, the exempt still waiting and the full
// eliminated and unplaced lists; poolOut passes through from the stage before.
StageSummary summariseTableau(const Tableau& tableau, const StageSummary* before) {
  StageSummary summary;
  summary.draw = tableau.id;
  summary.from = StageKind::De;
  summary.complete = tableau.finished;
  summary.remaining = tableau.remaining;
  int place = 1;
  for (const auto& fencer : tableau.advancing) {
    RoundRankingLine line;
    line.id = fencer.id;
    line.place = place++;
    line.fencer = fencer;
    summary.ranking.push_back(std::move(line));
  }
  summary.exempt = tableau.exempt;
  summary.eliminated = tableau.eliminatedAll;
  summary.unplaced = tableau.unplacedAll;
  if (before) summary.poolOut = before->poolOut;
  return summary;
}

}  // namespace varnel::engine
