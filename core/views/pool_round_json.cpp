/*
 * Turns a drawn pool round into ordered JSON. poolRoundJson walks the round's pools, numbering
 * them from 1, and builds each one with poolViewJson, or builds only a part reference when
 * `piecesOf` is given. poolViewJson labels every bout from the stage ordinal, the pool number and
 * the bout's position, then hands the bout and its label to poolBoutJson. Members appear in the
 * order they are passed to jsonObject. Optional members such as `criterion` and `problem` are
 * added afterwards with addMember, so they are absent rather than null when unset.
 */
#include "core/views/pool_round_json.h"

#include "core/views/fencer_json.h"
#include "core/views/stage_pieces.h"

namespace varnel::views {

using nlohmann::ordered_json;

namespace {

// `out` is null while the fencer is still in; otherwise it holds the status name from
// engine::outStatusName.
ordered_json poolFencerJson(const engine::PoolFencer& fencer) {
  return jsonObject("id", fencer.id, "seed", fencer.seed, "name", fencer.name, "club", fencer.club, "nation",
                    fencer.nation, "out",
                    fencer.out ? ordered_json(engine::outStatusName(*fencer.out)) : ordered_json(nullptr));
}

// `criterion` is appended only when it is set, so readers must test whether the member exists, not
// whether it is null.
ordered_json clashJson(const engine::PoolClash& clash) {
  auto json = jsonObject<1>("pool", clash.pool, "value", clash.value, "ids", clash.ids, "byHand", clash.byHand);
  if (clash.criterion) addMember(json, "criterion", *clash.criterion);
  return json;
}

}  // namespace

// `result` stays null for an unfenced bout. `numbers` is written as a two-element array, first
// then second. `label` is taken by value and moved in, so callers hand over a label they built.
ordered_json poolBoutJson(const engine::PoolBout& bout, ordered_json label) {
  ordered_json result = nullptr;
  if (bout.result)
    result = jsonObject("hits", bout.result->hits, "winner", engine::sideName(bout.result->winner));
  auto numbers = ordered_json::array();
  numbers.get_ref<ordered_json::array_t&>().reserve(2);
  numbers.push_back(bout.numbers.first);
  numbers.push_back(bout.numbers.second);
  return jsonObject("key", bout.key, "numbers", std::move(numbers), "piste", bout.piste, "right",
                    seededFencerJson(bout.right), "left", seededFencerJson(bout.left), "result", std::move(result),
                    "annulled", bout.annulled, "label", std::move(label));
}

// Bouts keep their stored order, and each one's label uses its 1-based position: the third bout of
// pool 2 gets poolBoutLabel(scope, ordinal, 2, 3). `second` is null when the pool has no second
// piste.
ordered_json poolViewJson(const engine::PoolView& pool, int number, const LabelScope& scope, int ordinal) {
  auto bouts = ordered_json::array();
  bouts.get_ref<ordered_json::array_t&>().reserve(pool.bouts.size());
  for (std::size_t i = 0; i < pool.bouts.size(); ++i)
    bouts.push_back(poolBoutJson(pool.bouts[i], poolBoutLabel(scope, ordinal, number, static_cast<int>(i) + 1)));
  auto json = jsonObject<1>("number", number, "rule", engine::boutOrderRuleName(pool.rule), "fencers",
                            jsonList(pool.fencers, poolFencerJson), "bouts", std::move(bouts),
                            "lines", jsonList(pool.lines, rankingLineJson), "place", pool.place.place, "where",
                            whereJson(pool.place.where), "second",
                            pool.second ? placeJson(*pool.second) : ordered_json(nullptr));
  if (pool.problem) addMember(json, "problem", *pool.problem);
  return json;
}

// Each pool's number is its index plus one. With an empty `piecesOf` the whole pool is inlined.
// Otherwise a reference such as {"part": "stage/x/pool/2"} stands in its place, built from
// poolPiece.
ordered_json poolRoundJson(const engine::PoolRound& round, const LabelScope& scope, int ordinal,
                           std::string_view piecesOf) {
  auto pools = ordered_json::array();
  pools.get_ref<ordered_json::array_t&>().reserve(round.pools.size());
  for (std::size_t i = 0; i < round.pools.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    pools.push_back(piecesOf.empty() ? poolViewJson(round.pools[i], number, scope, ordinal)
                                     : pieceReference(poolPiece(piecesOf, number)));
  }
  // The moves, hand moves, late entries and out fencers are each mapped by a small lambda, and
  // each of them shows its fencer through seededFencerJson.
  return jsonObject(
      "draw", round.draw, "pools", std::move(pools), "moves",
      jsonList(round.moves,
               [](const engine::PoolRoundMove& move) {
                 return jsonObject("fencer", seededFencerJson(move.fencer), "from", move.from, "to", move.to);
               }),
      "clashes", jsonList(round.clashes, clashJson), "byHand",
      jsonList(round.byHand,
               [](const engine::HandMove& move) {
                 return jsonObject("fencer", seededFencerJson(move.fencer), "from", move.from, "to", move.to,
                                   "reason", move.reason);
               }),
      "late",
      jsonList(round.late,
               [](const engine::LateEntry& late) {
                 return jsonObject("fencer", seededFencerJson(late.fencer), "pool", late.pool);
               }),
      "fenced", round.fenced, "bouts", round.bouts, "ranking", jsonList(round.ranking, roundRankingLineJson), "out",
      jsonList(round.out,
               [](const engine::OutFencer& out) {
                 return jsonObject("fencer", seededFencerJson(out.fencer), "status", engine::outStatusName(out.status),
                                   "started", out.started);
               }),
      "exempt", round.exempt, "eliminated", jsonList(round.eliminated, notedFencerJson), "cut",
      jsonList(round.cut, seededFencerJson), "unplaced", jsonList(round.unplaced, notedFencerJson), "stale",
      round.stale);
}

}  // namespace varnel::views
