/*
 * Turns a drawn tableau into the JSON the tableau screen reads. tableauJson builds one Labels
 * value from the label scope and stage ordinal. Every bout goes through tableauBoutJson with a
 * label computed from the bout and its table's size: main tables, repechage rounds, final tables,
 * placement brackets and the third-place bout. Table objects come from tableJson; repechage and
 * placement entries reserve room for two more members and then add them. nullOr turns each
 * optional field into its converted value or JSON null.
 */
#include "core/views/tableau_json.h"

#include <string>

#include "core/views/fencer_json.h"

namespace varnel::views {

using nlohmann::ordered_json;

namespace {

// Applies toJson to the held value, or gives JSON null when the optional is empty.
template <class Value, class ToJson>
ordered_json nullOr(const std::optional<Value>& value, ToJson toJson) {
  return value ? ordered_json(toJson(*value)) : ordered_json(nullptr);
}

// An optional count becomes its number, or null when absent.
ordered_json optionalCount(const std::optional<int>& value) {
  return nullOr(value, [](int count) { return count; });
}

// A table's own members, with room for the `Room` more a repechage round or a placement
// bracket adds.
// How the bouts of one tableau are labelled.
struct Labels {
  // Held by reference, so a Labels must not outlive the LabelScope it was built from; tableauJson
  // keeps it on its stack for the call only.
  const LabelScope& scope;
  int ordinal;
  // Passes the table's size along, since tableauBoutLabel needs it as well as the bout.
  ordered_json operator()(const engine::TableauBout& bout, int tableSize) const {
    return tableauBoutLabel(scope, ordinal, bout, tableSize);
  }
};

// The id is taken by value and moved into the object, so callers can pass a freshly built string
// without an extra copy.
template <std::size_t Room = 0>
ordered_json tableJson(std::string id, const engine::TableauTable& table, const Labels& labels) {
  return jsonObject<Room>("id", std::move(id), "size", table.size, "name", table.name, "bouts",
                          jsonList(table.bouts, [&](const engine::TableauBout& bout) {
                            return tableauBoutJson(bout, labels(bout, table.size));
                          }));
}

ordered_json mainTablesJson(const std::vector<engine::TableauTable>& tables, const std::string& prefix,
                            const Labels& labels) {
  return jsonList(tables, [&](const engine::TableauTable& table) {
    // A table's id is the prefix followed by its size: "main-" and a table of 16 give "main-16".
    return tableJson(prefix + std::to_string(table.size), table, labels);
  });
}

}  // namespace

ordered_json tableauBoutJson(const engine::TableauBout& bout, ordered_json label) {
  return jsonObject("key", bout.key, "name", bout.name, "number", bout.number, "top", nullOr(bout.top, seededFencerJson),
                    "bottom", nullOr(bout.bottom, seededFencerJson), "bye", bout.bye, "hits",
                    nullOr(bout.hits, [](const std::array<int, 2>& hits) { return ordered_json(hits); }), "winner",
                    nullOr(bout.winner, engine::boutSideName), "out", nullOr(bout.out, engine::outStatusName), "place",
                    bout.place, "where", whereJson(bout.where), "label", std::move(label));
}

ordered_json tableauJson(const engine::Tableau& tableau, const LabelScope& scope, int ordinal) {
  const Labels labels{scope, ordinal};
  auto repechage = jsonList(tableau.repechage, [&](const engine::TableauRepechageRound& round) {
    // Uses tableJson<2> because exactly two members, round and waiting, are added afterwards.
    auto json = tableJson<2>(round.id, round, labels);
    addMember(json, "round", round.round);
    addMember(json, "waiting", round.waiting);
    return json;
  });
  auto placements = jsonList(tableau.placements, [&](const engine::TableauPlacement& bracket) {
    // Same room of two, here for from and to.
    auto json = tableJson<2>(bracket.id, bracket, labels);
    addMember(json, "from", bracket.from);
    addMember(json, "to", bracket.to);
    return json;
  });
  // Only the keys of ready bouts are listed; the bouts themselves already appear in their tables.
  auto ready = jsonList(tableau.ready, [](const engine::TableauBout& bout) { return ordered_json(bout.key); });
  return jsonObject(
      "id", tableau.id, "to", tableau.to, "repechageFrom", optionalCount(tableau.repechageFrom), "placement",
      optionalCount(tableau.placement), "seeds", jsonList(tableau.seeds, seededFencerJson), "advancing",
      jsonList(tableau.advancing, seededFencerJson), "exempt", tableau.exempt, "tables",
      mainTablesJson(tableau.tables, "main-", labels), "repechage", std::move(repechage), "final",
      mainTablesJson(tableau.final, "final-", labels), "finalWaiting", tableau.finalWaiting, "placements",
      std::move(placements), "third", nullOr(tableau.third, [&](const engine::TableauBout& bout) { return tableauBoutJson(bout, labels(bout, 2)); }), "swaps",
      jsonList(tableau.swaps,
               [](const engine::TableauSwap& swap) {
                 // Each swap records its round and both fencers involved.
                 return jsonObject("round", swap.round, "moved", seededFencerJson(swap.moved), "swappedWith",
                                   seededFencerJson(swap.swappedWith));
               }),
      "ready", std::move(ready),  // bout keys: both fencers known, no winner yet
      "remaining", tableau.remaining, "finished", tableau.finished, "places",
      jsonList(tableau.places,
               [](const engine::TableauPlace& place) {
                 // A place entry pairs the fencer with the note on how the place was reached.
                 return jsonObject("place", place.place, "fencer", seededFencerJson(place.fencer), "note", noteJson(place.note));
               }),
      "unplaced", jsonList(tableau.unplaced, notedFencerJson), "stale", tableau.stale);
}

}  // namespace varnel::views
