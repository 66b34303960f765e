/*
 * Plays every bracket of a tableau and applies stored results. storedResults reads the `de` facts
 * by bout key, and playBrackets builds the main or repechage tables plus the placement brackets
 * from one winners map. settleBrackets replays them with the winners of every bout whose stored
 * fencers still match. Because a deeper bout only gets its fencers once earlier winners are known,
 * each pass can settle another layer.
 */
#include "core/engine/tableau/tableau_brackets.h"

#include "core/engine/tableau/tableau_tables.h"
#include "core/facts/read_fact.h"

namespace varnel::engine {

void TableauBrackets::forEachBout(const std::function<void(const BracketBout&)>& visit) const {
  for (const auto& table : play.mainTables)
    for (const auto& bout : table) visit(bout);
  for (const auto& round : play.repechageTables)
    for (const auto& bout : round.bouts) visit(bout);
  for (const auto& table : play.finalTables)
    for (const auto& bout : table) visit(bout);
  if (placement)
    for (const auto& bracket : placement->tables)
      for (const auto& bout : bracket.bouts) visit(bout);
}

TableauBrackets playBrackets(std::span<const std::string> seeds, const Winners& winners,
                             const TableauSettings& settings) {
  TableauBrackets brackets;
  // A plain tableau fills only the main tables, places, advancing list and finished flag. The
  // repechage and final lists stay empty.
  if (settings.repechageApplies) {
    brackets.play = repechageTableau(seeds, winners, *settings.repechage, settings.to);
  } else {
    auto play = playTableau(seeds, winners, settings.to);
    brackets.play.mainTables = std::move(play.tables);
    brackets.play.placed = std::move(play.places);
    brackets.play.advancing = std::move(play.advancing);
    brackets.play.finished = play.finished;
  }
  if (settings.placement) {
    // Placement brackets take their feed from the final tables when a repechage produced them,
    // otherwise from the main tables.
    const auto& fed = brackets.play.finalTables.empty() ? brackets.play.mainTables : brackets.play.finalTables;
    brackets.placement = placementTables(fed, winners, *settings.placement);
  }
  return brackets;
}

StoredResults storedResults(const facts::FactMap& facts, std::string_view event, std::string_view tableau) {
  StoredResults results;
  // An empty bout key makes the prefix match every bout fact of this tableau. What follows it,
  // such as "8/2", is the bout key.
  const auto prefix = facts::factKeys::de(event, tableau, "");
  for (const auto* heads : facts.withPrefix(prefix)) {
    const auto value = facts::readFact(facts, heads->key);
    // Facts that readFact does not return are skipped.
    if (value) results.emplace(std::string(heads->key.substr(prefix.size())), readTableauBout(*value));
  }
  return results;
}

const StoredTableauBout* matchingResult(const StoredResults& results, const BracketBout& bout) {
  if (!bout.full()) return nullptr;
  const auto found = results.find(bout.key);
  if (found == results.end()) return nullptr;
  const auto& stored = found->second;
  // The fencers must match side by side: the same two fencers with top and bottom swapped do not
  // match.
  if (stored.fencers[0] != *bout.fencers[0] || stored.fencers[1] != *bout.fencers[1]) return nullptr;
  return &stored;
}

TableauBrackets settleBrackets(std::span<const std::string> seeds, const TableauSettings& settings,
                               const StoredResults& results) {
  Winners winners;
  // The first pass has no winners, so only byes are decided; each later pass can fill bouts one
  // round deeper.
  auto brackets = playBrackets(seeds, winners, settings);
  for (int pass = 0; pass < mostPasses; ++pass) {
    Winners found;
    brackets.forEachBout([&](const BracketBout& bout) {
      if (const auto* stored = matchingResult(results, bout)) found.emplace(bout.key, stored->winnerId());
    });
    // The map can also lose entries when an earlier change moves fencers. After mostPasses passes,
    // the last brackets are returned as they stand.
    if (found == winners) break;
    winners = std::move(found);
    brackets = playBrackets(seeds, winners, settings);
  }
  return brackets;
}

}  // namespace varnel::engine
