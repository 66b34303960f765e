/*
 * Checks the round-list functions of the formula engine against short JSON lists. Each list is
 * written as text, read with rounds(), passed through normaliseRounds, insertRound, moveBlock or
 * the cut and exempt helpers, and compared back as dumped text, so both the rounds and their key
 * order are checked. P, DE and Q16 are the common rounds, and list and repeat splice them into
 * arrays. The last tests store a Competition's facts and read rounds through eventRounds and
 * exemptNow, so the lists come from the fact log rather than from literals.
 */
#include "core/engine/formula/formula_rounds.h"

#include <fstream>
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "tests/core/formula/formula_fixture.h"

namespace varnel::engine::testing {
namespace {

// Every case normalises `in` to `out`, and normalising `out` again changes nothing.
struct NormaliseCase {
  // Passed to SCOPED_TRACE so a failing expectation names its case.
  const char* name;
  std::string in;
  std::string out;
};

// P is a pool round to 5 hits; DE is a tableau to 15 with third false and no other fields, which
// is how a final appears after normalising.
const std::string P = R"({"kind":"pools","hits":5})";
const std::string DE = R"({"kind":"de","hits":15,"third":false})";
// Q16 is the form insertRound gives a new tableau in mid-list: DE with to 16.
const std::string Q16 = R"({"kind":"de","hits":15,"third":false,"to":16})";

// Empty input gives "[]"; the comma goes before every round but the first.
std::string list(std::initializer_list<std::string> rounds) {
  std::string joined;
  for (const auto& round : rounds) joined += (joined.empty() ? "" : ",") + round;
  return "[" + joined + "]";
}

// No brackets, so the result can be spliced into a list or a "[...]" literal; zero times gives an
// empty string.
std::string repeat(const std::string& round, int times) {
  std::string joined;
  for (int i = 0; i < times; ++i) joined += (joined.empty() ? "" : ",") + round;
  return joined;
}

// The cases pin down these rules: one cut at most, and only directly after a pool round with a
// later round to feed; six pool rounds and eight rounds in all, cuts not counted; exempt never on
// the first round and only on the first later round that sets it; a tableau with an unusable to
// becomes the final, and nothing survives after a final.
TEST(NormaliseRounds, KeepsOnlyValidLists) {
  const std::string cut = R"({"kind":"cut","keep":80,"percent":true})";
  // A single valid cut kept by percent; reused in several cases so only the broken rounds around
  // it differ.
  const std::vector<NormaliseCase> cases{
      {"second cut dropped", list({P, cut, R"({"kind":"cut","keep":3})", DE}), list({P, cut, DE})},
      {"leading cut dropped", list({cut, P, DE}), list({P, DE})},
      {"cut after a tableau dropped", list({Q16, cut, DE}), list({Q16, DE})},
      {"cut left at the end dropped", list({P, cut}), list({P})},
      {"six pool rounds of nine", "[" + repeat(P, 9) + "]", "[" + repeat(P, 6) + "]"},
      {"a cut after a dropped pool round goes with it", "[" + repeat(P, 7) + "," + cut + "," + DE + "]",
       "[" + repeat(P, 6) + "," + DE + "]"},
      {"eight rounds of ten, cuts not counted", list({P, cut, repeat(Q16, 8), DE}), list({P, cut, repeat(Q16, 7)})},
      {"exempt on the first round dropped", list({R"({"kind":"pools","hits":5,"exempt":4})", DE}), list({P, DE})},
      {"exempt only on the first round that may have it",
       list({P, R"({"kind":"pools","hits":5,"exempt":8})", R"({"kind":"de","hits":15,"third":false,"exempt":4})"}),
       list({P, R"({"kind":"pools","hits":5,"exempt":8})", DE})},
      {"exempt 0 is no exempt", list({P, R"({"kind":"pools","hits":5,"exempt":0})", R"({"kind":"de","hits":15,"third":false,"exempt":4})"}),
       list({P, P, R"({"kind":"de","hits":15,"third":false,"exempt":4})"})},
      {"repechage dropped with to 16", list({P, R"({"kind":"de","hits":15,"third":false,"to":16,"repechage":32})", DE}),
       list({P, Q16, DE})},
      {"repechage 64 kept with to 32", list({P, R"({"kind":"de","hits":15,"third":false,"to":32,"repechage":64})", DE}),
       list({P, R"({"kind":"de","hits":15,"third":false,"repechage":64,"to":32})", DE})},
      {"repechage 32 dropped with to 32", list({R"({"kind":"de","hits":15,"third":false,"to":32,"repechage":32})", DE}),
       list({R"({"kind":"de","hits":15,"third":false,"to":32})", DE})},
      {"repechage 16 kept with to 8", list({R"({"kind":"de","hits":15,"third":false,"to":8,"repechage":16})", DE}),
       list({R"({"kind":"de","hits":15,"third":false,"repechage":16,"to":8})", DE})},
      {"repechage of another size dropped", list({R"({"kind":"de","hits":15,"third":false,"repechage":48})"}), list({DE})},
      {"placement lowered to 8 beside a repechage",
       list({R"({"kind":"de","hits":15,"third":false,"placement":16,"repechage":32})"}),
       list({R"({"kind":"de","hits":15,"third":true,"placement":8,"repechage":32})"})},
      {"placement dropped with a to, third off", list({R"({"kind":"de","hits":15,"third":true,"placement":8,"to":16})", DE}),
       list({Q16, DE})},
      {"placement of another size dropped, own third kept", list({R"({"kind":"de","hits":15,"third":true,"placement":12})"}),
       list({R"({"kind":"de","hits":15,"third":true})"})},
      {"to 20 dropped: to the final, nothing after", list({P, R"({"kind":"de","hits":15,"third":false,"to":20})", P, DE}),
       list({P, DE})},
      {"nothing after the final", list({DE, P}), list({DE})},
      {"flags and fields left out when unset",
       list({R"({"kind":"pools","hits":4,"alone":false,"wheelchair":true})", R"({"kind":"pools","hits":5,"alone":true})"}),
       list({R"({"kind":"pools","hits":4,"wheelchair":true})", R"({"kind":"pools","hits":5,"alone":true})"})},
      {"a cut that keeps nobody yet", list({P, R"({"kind":"cut","keep":null})", DE}),
       list({P, R"({"kind":"cut","keep":null})", DE})},
      {"empty becomes the standard list", "[]", list({P, DE})},
      {"nothing valid becomes the standard list", list({cut, cut}), list({P, DE})},
  };
  // Each case runs under its own trace, so one bad case does not hide the rest.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto once = normaliseRounds(rounds(c.in));
    // Parsing the expected text as ordered_json keeps its keys in the order written, so this also
    // checks the order in which text() writes them, for example "repechage" before "to".
    EXPECT_EQ(text(once), nlohmann::ordered_json::parse(c.out).dump());
    EXPECT_EQ(text(normaliseRounds(once)), text(once));
  }
}

// Unknown kinds, fractional hits and a negative keep each drop only their own round; 16.0 is read
// as the integer 16, and an unknown key such as extra is ignored.
TEST(RoundsFromJson, SkipsRoundsThatFailTheirReader) {
  EXPECT_EQ(text(rounds(R"([{"kind":"pools","hits":5},{"kind":"final"},{"kind":"de","hits":3.5,"third":false},
                            {"kind":"cut","keep":-1},{"kind":"de","hits":10,"third":true,"to":16.0,"extra":1}])")),
            list({P, R"({"kind":"de","hits":10,"third":true,"to":16})"}));
  // A lone object rather than an array yields no rounds at all.
  EXPECT_TRUE(rounds(R"({"kind":"pools","hits":5})").empty());
  // A count beyond what an int holds is as good as endless, not a wrapped negative number.
  const auto huge = rounds(R"([{"kind":"cut","keep":99999999999999}])");
  ASSERT_EQ(huge.size(), 1u);
  EXPECT_GT(*std::get<CutRound>(huge[0]).keep, 1000000);
}

// Looks a preset up by id; an unknown id fails the test but still returns an empty list, so the
// caller's later checks can run.
Rounds preset(const std::string& id) {
  for (const auto& preset : formatPresets())
    if (preset.id == id) return preset.rounds;
  ADD_FAILURE() << "no preset " << id;
  return {};
}

// Every preset must already be normal, must match back to its own id, and needs a name and a _flow
// string in the English catalogue under the source directory.
TEST(FormatPresets, TenInTheTabsOrderEachNormalAndNamed) {
  std::ifstream file(VARNEL_SOURCE_DIR "/i18n/en.json");
  const auto catalogue = json::parse(file);
  std::vector<std::string> ids;
  for (const auto& preset : formatPresets()) {
    SCOPED_TRACE(preset.id);
    ids.push_back(preset.id);
    EXPECT_EQ(text(normaliseRounds(preset.rounds)), text(preset.rounds));
    EXPECT_EQ(matchingPreset(preset.rounds), preset.id);
    EXPECT_TRUE(catalogue.contains("format_preset_" + preset.id));
    EXPECT_TRUE(catalogue.contains("format_preset_" + preset.id + "_flow"));
  }
  // The exact order of the ten ids, so adding, removing or reordering a preset fails here.
  EXPECT_EQ(ids, (std::vector<std::string>{"standard", "fie_cut", "two_pools", "repechage_32", "bf_format_5",
                                           "all_places_8", "miller_hallett", "wheelchair", "pools_only", "de_only"}));
  // miller_hallett: pools, a tableau to 64, pools exempting 20, a 76% cut, then the final.
  EXPECT_EQ(text(preset("miller_hallett")),
            list({P, R"({"kind":"de","hits":15,"third":false,"to":64})", R"({"kind":"pools","hits":5,"exempt":20})",
                  R"({"kind":"cut","keep":76,"percent":true})", DE}));
  // bf_format_5: pools, a tableau to 32 with repechage 64, then a final with third on and
  // placement 32.
  EXPECT_EQ(text(preset("bf_format_5")), list({P, R"({"kind":"de","hits":15,"third":false,"repechage":64,"to":32})",
                                       R"({"kind":"de","hits":15,"third":true,"placement":32})"}));
}

// Inputs are normalised before matching, so noise that normalising removes still matches, but any
// kept difference does not.
TEST(MatchingPreset, ComparesNormalisedListsRoundByRound) {
  struct Case {
    std::string in;
    std::optional<std::string> preset;
  };
  // The second case becomes P, DE once its leading cut, its exempt 0 and its round after the final
  // are dropped, so it matches standard.
  const std::vector<Case> cases{
      {list({P, DE}), "standard"},
      {list({R"({"kind":"cut","keep":3})", P, R"({"kind":"de","hits":15,"third":false,"exempt":0})", P}), "standard"},
      {list({P, R"({"kind":"de","hits":15,"third":true})"}), std::nullopt},
      {list({R"({"kind":"pools","hits":4})", DE}), std::nullopt},
      {list({P, R"({"kind":"cut","keep":80})", DE}), std::nullopt},  // 80 fencers, not 80%
      {list({P, R"({"kind":"pools","hits":5,"alone":true})", DE}), std::nullopt},
      {list({P}), "pools_only"},
      {list({P, P, DE, P}), "two_pools"},
  };
  for (const auto& c : cases) EXPECT_EQ(matchingPreset(rounds(c.in)), c.preset) << c.in;
}

// The index says where the new round goes in the current list; the new round takes its kind's
// default fields.
TEST(InsertRound, NewRoundsAtAClampedIndex) {
  const auto standard = rounds(list({P, DE}));
  // A tableau inserted in mid-list stops at 16 so the final stays last.
  EXPECT_EQ(text(insertRound(standard, 1, RoundKind::De)), list({P, Q16, DE}));
  // Index 0 with pools puts a fresh pool round in front; the old first round is unchanged.
  EXPECT_EQ(text(insertRound(standard, 0, RoundKind::Pools)), list({P, P, DE}));
  EXPECT_EQ(text(insertRound(standard, 1, RoundKind::Cut)), list({P, R"({"kind":"cut","keep":null})", DE}));
  // Nothing fits before the first round or after the final: the list stays as it was.
  EXPECT_EQ(text(insertRound(standard, -5, RoundKind::Cut)), list({P, DE}));
  EXPECT_EQ(text(insertRound(standard, 99, RoundKind::Pools)), list({P, DE}));
  // A list with no tableau takes one at the end, and it becomes the final.
  EXPECT_EQ(text(insertRound(rounds(list({P})), 99, RoundKind::De)), list({P, DE}));
}

// A block is one pool round with the cut right after it, or a single tableau; each pair holds a
// block's first and last index.
TEST(RoundBlocks, PoolsWithTheirCutOrOneTableau) {
  const auto miller = rounds(list({P, Q16, P, R"({"kind":"cut","keep":76,"percent":true})", DE}));
  // miller: pools at 0, the tableau at 1, pools at 2 with its cut at 3, the final at 4.
  EXPECT_EQ(roundBlocks(miller), (std::vector<RoundBlock>{{0, 0}, {1, 1}, {2, 3}, {4, 4}}));
  // A stray cut (a stored list read raw) belongs to no block.
  EXPECT_EQ(roundBlocks(rounds(list({R"({"kind":"cut","keep":2})", P, R"({"kind":"cut","keep":2})", DE}))),
            (std::vector<RoundBlock>{{1, 2}, {3, 3}}));
}

// canMoveBlock takes a block's start index, a step of +1 or -1, and a predicate on round indexes;
// moveBlock does the swap and then normalises.
TEST(MoveBlock, SwapsWholeBlocksUnlessLockedOrFinal) {
  const std::string cut = R"({"kind":"cut","keep":76,"percent":true})";
  const std::string to64 = R"({"kind":"de","hits":15,"third":false,"to":64})";
  const auto miller = preset("miller_hallett");
  // Nothing locked; the "no locks given" case passes an empty function, which is accepted the same
  // way.
  const auto noneLocked = [](int) { return false; };
  struct Case {
    const char* name;
    int start;
    int step;
    std::function<bool(int)> locked;
    bool allowed;
  };
  const std::vector<Case> cases{
      {"pools and its cut up over a tableau", 2, -1, noneLocked, true},
      {"a tableau down over pools and its cut", 1, +1, noneLocked, true},
      {"no locks given", 1, +1, {}, true},
      {"the first block has nothing above", 0, -1, noneLocked, false},
      {"never over the final", 2, +1, noneLocked, false},
      {"the final never moves", 4, -1, noneLocked, false},
      {"a cut is not a block start", 3, -1, noneLocked, false},
      {"a step of two is not a move", 0, 2, noneLocked, false},
      {"a drawn round of the moving block", 2, -1, [](int i) { return i == 3; }, false},
      {"a drawn round of the other block", 2, -1, [](int i) { return i == 1; }, false},
      {"a drawn round elsewhere", 2, -1, [](int i) { return i == 0; }, true},
  };
  for (const auto& c : cases) EXPECT_EQ(canMoveBlock(miller, c.start, c.step, c.locked), c.allowed) << c.name;

  // Swapping block 2–3 with block 1 keeps the exempt, because the exempt pools are still not the
  // first round.
  EXPECT_EQ(text(moveBlock(miller, 2, -1)), list({P, R"({"kind":"pools","hits":5,"exempt":20})", cut, to64, DE}));
  // The same swap can be asked for from either of the two blocks.
  EXPECT_EQ(text(moveBlock(miller, 1, +1)), text(moveBlock(miller, 2, -1)));
  // A refused move returns the list normalised, and miller is already normal, so it comes back as
  // it was.
  EXPECT_EQ(text(moveBlock(miller, 2, +1)), text(miller));
  // Moved to the front, an exempt number has nobody to exempt from anything: dropped.
  const auto exemptSecond = rounds(list({P, R"({"kind":"pools","hits":5,"exempt":3})", DE}));
  EXPECT_EQ(text(moveBlock(exemptSecond, 1, -1)), list({P, P, DE}));
  // Not allowed on a raw list: just normalised.
  EXPECT_EQ(text(moveBlock(rounds(list({P, R"({"kind":"cut","keep":null})", R"({"kind":"cut","keep":2})", DE})), 0, -1)),
            list({P, R"({"kind":"cut","keep":null})", DE}));
  // A stray cut between two blocks stays where it was, and the normalising then drops it.
  EXPECT_EQ(text(moveBlock(rounds(list({P, R"({"kind":"cut","keep":5})", R"({"kind":"cut","keep":2})", Q16, DE})), 0, +1)),
            list({Q16, P, R"({"kind":"cut","keep":5})", DE}));
}

// A stored rounds fact wins; otherwise the list is built from the format fact (pools count, de
// flag) and the targets fact (pool hits, de hits, and per-round pool hits under rounds).
TEST(EventRounds, TheRoundsFactElseTheOlderFacts) {
  struct Case {
    const char* name;
    json rounds, format, targets;
    std::string expected;
  };
  // A null value means that fact is not written at all; the loop below skips nulls.
  const json absent;
  // When rounds fails its reader, the list falls back to the format fact, which gives one pool
  // round and no tableau. Rounds with no hits in targets use pool, so targets rounds [3] and pool
  // 4 give 3 hits, then 4. A format of 4000000000 pool rounds is held to six like any other list.
  // A format with no pool rounds and no tableau gives the standard list.
  const std::vector<Case> cases{
      {"nothing stored", absent, absent, absent, list({P, DE})},
      {"the rounds fact, normalised", json::parse(list({R"({"kind":"cut","keep":2})", DE})), absent, absent, list({DE})},
      {"the rounds fact over the older ones", json::parse(list({P})), {{"pools", 2}}, absent, list({P})},
      {"a rounds fact that fails its reader is absent", json::parse(R"([{"kind":"pools","hits":5.5}])"),
       {{"pools", 1}, {"de", false}}, absent, list({P})},
      {"two pool rounds with their own targets", absent, {{"pools", 2}, {"de", true}},
       {{"pool", 4}, {"de", 10}, {"rounds", {3}}},
       list({R"({"kind":"pools","hits":3})", R"({"kind":"pools","hits":4})", R"({"kind":"de","hits":10,"third":false})"})},
      {"defaults of a partial format", absent, {{"pools", 2}}, absent, list({P, P, DE})},
      {"no pools, no tableau", absent, {{"pools", 0}, {"de", false}}, absent, list({P, DE})},
      {"a tableau only", absent, {{"pools", 0}}, {{"de", 10}}, list({R"({"kind":"de","hits":10,"third":false})"})},
      {"endless pool rounds", absent, {{"pools", 4000000000LL}}, absent, "[" + repeat(P, 6) + "," + DE + "]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Competition competition;
    if (!c.rounds.is_null()) competition.put(keys::rounds(Competition::event), c.rounds);
    if (!c.format.is_null()) competition.put(keys::format(Competition::event), c.format);
    if (!c.targets.is_null()) competition.put(keys::targets(Competition::event), c.targets);
    EXPECT_EQ(text(eventRounds(competition.map(), Competition::event)), c.expected);
  }
}

// cutCount takes an optional cut and the number ranked, and returns how many go on.
TEST(Cuts, CountKeptOfARanking) {
  struct Case {
    std::optional<CutRound> cut;
    int count;
    int kept;
  };
  // No cut, or a cut with no keep, keeps everyone. Percentages round up and are capped at the
  // count, for example 1% of 1 is 1 and 250% of 7 is 7. A plain keep above the count keeps the
  // count, and keep 0 keeps nobody. The last case checks that 2000000000% of 2000000 does not
  // overflow.
  const std::vector<Case> cases{
      {std::nullopt, 23, 23},
      {CutRound{}, 23, 23},
      {CutRound{.keep = 80, .percent = true}, 23, 19},  // ceil(18.4)
      {CutRound{.keep = 80, .percent = true}, 20, 16},
      {CutRound{.keep = 1, .percent = true}, 1, 1},
      {CutRound{.keep = 250, .percent = true}, 7, 7},
      {CutRound{.keep = 16}, 23, 16},
      {CutRound{.keep = 30}, 23, 23},
      {CutRound{.keep = 0}, 23, 0},
      {CutRound{.keep = 2000000000, .percent = true}, 2000000, 2000000},
  };
  for (const auto& c : cases) EXPECT_EQ(cutCount(c.cut, c.count), c.kept) << c.count;

  // Miller's only cut comes right after its second pool round, at index 3.
  const auto miller = normaliseRounds(preset("miller_hallett"));
  EXPECT_EQ(cutAfter(miller, 1), std::nullopt);
  EXPECT_EQ(cutAfter(miller, 2), (CutRound{.keep = 76, .percent = true}));
  EXPECT_EQ(cutAfter(miller, 3), std::nullopt);
  // 76% of 100 is 76; with 1 there is no cut, so all 100 go on.
  EXPECT_EQ(cutAfterPools(miller, 2, 100), 76);
  EXPECT_EQ(cutAfterPools(miller, 1, 100), 100);
}

// Builds a ranking with ids f001, f002, ... in input order and the given places, which may repeat
// to make ties.
std::vector<RoundRankingLine> ranking(const std::vector<int>& places) {
  std::vector<RoundRankingLine> lines;
  for (std::size_t i = 0; i < places.size(); ++i) {
    RoundRankingLine line;
    line.id = fencerId(static_cast<int>(i) + 1);
    line.place = places[i];
    lines.push_back(line);
  }
  return lines;
}

// Distinct places 1..count: a ranking with no ties.
std::vector<int> placesOneTo(int count) {
  std::vector<int> places;
  for (int p = 1; p <= count; ++p) places.push_back(p);
  return places;
}

// 80% of 23 rounds up to 19, so place 19 is the last one kept.
TEST(Cuts, TiesAtTheCutAllGoThrough) {
  const auto fieCut = rounds(list({P, R"({"kind":"cut","keep":80,"percent":true})", DE}));
  auto levelAt19 = placesOneTo(23);
  // The 20th fencer now shares place 19, so both go through and the cut keeps 20.
  levelAt19[19] = 19;  // places 19 and 20 level
  auto allLevel = std::vector<int>(23, 1);
  EXPECT_EQ(cutWithTies(fieCut, 1, ranking(placesOneTo(23))), 19);
  EXPECT_EQ(cutWithTies(fieCut, 1, ranking(levelAt19)), 20);
  EXPECT_EQ(cutWithTies(fieCut, 1, ranking(allLevel)), std::nullopt);  // the ties take everyone
  // Nothing means no cut applies: there is no second pool round, no cut, a cut with no keep, or a
  // keep of 30, which is not below 23.
  EXPECT_EQ(cutWithTies(fieCut, 2, ranking(placesOneTo(23))), std::nullopt);
  EXPECT_EQ(cutWithTies(rounds(list({P, DE})), 1, ranking(placesOneTo(23))), std::nullopt);
  EXPECT_EQ(cutWithTies(rounds(list({P, R"({"kind":"cut","keep":null})", DE})), 1, ranking(placesOneTo(23))),
            std::nullopt);
  EXPECT_EQ(cutWithTies(rounds(list({P, R"({"kind":"cut","keep":30})", DE})), 1, ranking(placesOneTo(23))),
            std::nullopt);
}

// The exempt number of the first round after the first that sets one; 0 when none does.
TEST(ExemptCount, TheFirstExemptAfterTheFirstRound) {
  EXPECT_EQ(exemptCount(normaliseRounds(preset("miller_hallett"))), 20);
  EXPECT_EQ(exemptCount(rounds(list({P, DE}))), 0);
  // Cuts and tableaux in between don't matter; the exempt on the later tableau is found.
  EXPECT_EQ(exemptCount(rounds(list({P, R"({"kind":"cut","keep":4})", Q16,
                                     R"({"kind":"de","hits":15,"third":false,"exempt":6})"}))),
            6);
}

// exemptNow takes the best-ranked present fencers, up to the exempt number from the rounds given;
// level ranks are broken by id.
TEST(ExemptNow, TheBestRankedPresentFencersByRankThenId) {
  Competition c;
  c.setRounds(text(preset("miller_hallett")));  // miller_hallett: 20 exempt
  // 100 present; 30 of them ranked, in pairs level on rank (1, 1, 2, 2, ...) entered worst first.
  for (int n = 1; n <= 100; ++n) {
    json details = json::object();
    if (n <= 30) details["rank"] = (31 - n + 1) / 2;  // f030 and f029 rank 1, ...
    c.fencer(fencerId(n), details);
  }
  // Ranked better than all of them, but absent or unranked.
  c.fencer("a-absent", {{"rank", 0.5}}, false);
  c.fencer("z-zero", {{"rank", 0}});
  std::vector<std::string> expected;
  // 20 places take ranks 1 to 10, two fencers each: rank r covers f(31−2r) and f(32−2r), so rank 1
  // is f029, f030 and rank 10 is f011, f012.
  for (int rank = 1; rank <= 10; ++rank) {
    expected.push_back(fencerId(31 - 2 * rank));  // the lower id of the pair first
    expected.push_back(fencerId(32 - 2 * rank));
  }
  const auto map = c.map();
  EXPECT_EQ(exemptNow(map, Competition::event, eventRounds(map, Competition::event)), expected);

  // Without an exempt number nobody is exempt, however many are ranked.
  EXPECT_TRUE(exemptNow(map, Competition::event, rounds(list({P, P, DE}))).empty());
  // Fewer ranked than the number: only those.
  Competition few;
  few.fencer("b", {{"rank", 2}});
  few.fencer("a", {{"rank", 7}});
  few.fencer("c");
  const auto fewMap = few.map();
  // b goes before a because rank decides before id; c has no rank and is left out although
  // present.
  EXPECT_EQ(exemptNow(fewMap, Competition::event, preset("miller_hallett")), (std::vector<std::string>{"b", "a"}));
}

}  // namespace
}  // namespace varnel::engine::testing
