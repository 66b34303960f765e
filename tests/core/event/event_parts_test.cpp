// The frame part (tabs, default tab, next step) and the format editor part, on one small event
// worked through from empty to its results.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/event/event_acts.h"
#include "core/views/format_editor.h"
#include "core/views/frame_part.h"
#include "tests/core/views/small_event.h"

namespace varnel::event {
namespace {

using nlohmann::json;
using views::testing::SmallEvent;
namespace keys = facts::factKeys;

// Reads the log, derives the event and builds its frame part. The dump and parse round trip gives
// a plain json value to compare.
json frameOf(const SmallEvent& small) {
  const auto map = small.log().read();
  return json::parse(views::framePartJson(engine::deriveEvent(map, small.event)).dump());
}

// Does the same for the format editor part.
json formatOf(const SmallEvent& small) {
  const auto map = small.log().read();
  return json::parse(views::formatPartJson(engine::deriveEvent(map, small.event)).dump());
}

// Joins tab ids, each followed by a space, to match the expected strings.
std::string tabIds(const json& frame) {
  std::string ids;
  for (const auto& tab : frame["tabs"]) ids += tab["id"].get<std::string>() + " ";
  return ids;
}

// Gives "none" for a null next step, else the target and the dumped label, for example `pools
// {"key":"next_draw",...}`.
std::string nextOf(const json& frame) {
  if (frame["next"].is_null()) return "none";
  return frame["next"]["target"].get<std::string>() + " " + frame["next"]["text"].dump();
}

// Applies an act's batch to the event, as the host would store it.
void apply(SmallEvent& small, const json& act) {
  const auto map = small.log().read();
  const auto derived = engine::deriveEvent(map, small.event);
  const auto built =
      actBatch(std::get<EventAct>(parseEventAct(act)), ActContext{map, derived, [] { return std::uint64_t{1}; }, "2026-05-01T09:00:00.000Z", ""});
  // On refusal, the refusal's text is printed.
  ASSERT_TRUE(std::holds_alternative<ActBatch>(built)) << std::get<ActRefusal>(built).text;
  for (const auto& pair : std::get<ActBatch>(built).pairs) small.put(pair);
}

// Walks one event through five stages and checks its tabs, default tab and next step after each.
TEST(FramePart, TabsDefaultTabAndNextStepFollowTheEventFromEntriesToResults) {
  // A step applies its change to the shared fixture and then lists the tab ids, default tab and
  // next step it expects.
  struct Step {
    const char* what;
    std::function<void(SmallEvent&)> act;
    std::string tabs;
    std::string defaultTab;
    std::string next;
  };
  // At the start six of the seven fencers are present, and the draw step's label carries 6.
  const std::vector<Step> steps{
      {"six here of seven", [](SmallEvent&) {}, "entries format pools cards ", "entries",
       R"(pools {"key":"next_draw","values":{"value1":6}})"},
      // The drawn pools hand the direct elimination a summary: its tab comes.
      {"drawn", [](SmallEvent& s) { s.drawPools(); }, "entries format pools elimination cards ", "pools",
       R"(pools {"key":"next_pools","values":{"value1":15}})"},
      {"pools fenced", [](SmallEvent& s) { s.fencePools(); }, "entries format pools elimination cards ",
       "elimination", R"(elimination {"key":"next_tableau"})"},
      {"tableau made", [](SmallEvent& s) { s.drawTableau(); }, "entries format pools elimination cards ",
       "elimination", R"(elimination {"key":"next_elimination"})"},
      {"over", [](SmallEvent& s) { s.fenceTableau(); }, "entries format pools elimination cards results ", "results",
       R"(results {"key":"next_over"})"},
  };
  // One fixture for all steps, so each step builds on the one before and the order matters.
  SmallEvent small;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.act(small);
    const auto frame = frameOf(small);
    EXPECT_EQ(tabIds(frame), step.tabs);
    EXPECT_EQ(frame["defaultTab"], step.defaultTab);
    EXPECT_EQ(nextOf(frame), step.next);
  }
}

TEST(FramePart, BeforeAnyDrawTheNextStepAsksForFencersThenForCheckIn) {
  SmallEvent small;
  // Marks f001 to f006 absent and then f001 present again, leaving one fencer checked in.
  for (int number = 1; number <= 6; ++number) small.put(keys::present(small.event, "f00" + std::to_string(number)), false);
  small.put(keys::present(small.event, "f001"), true);
  auto frame = frameOf(small);
  EXPECT_EQ(nextOf(frame), R"(entries {"key":"next_check_in","values":{"value1":7}})");
  EXPECT_EQ(tabIds(frame), "entries format pools cards ");  // one fencer here brings the cards

  // Nulls all seven fencers, so nobody is entered: the next step asks for entries and there is no
  // cards tab.
  SmallEvent empty;
  for (int number = 1; number <= 7; ++number) empty.put(keys::fencer(empty.event, "f00" + std::to_string(number)), nullptr);
  frame = frameOf(empty);
  EXPECT_EQ(nextOf(frame), R"(entries {"key":"next_enter"})");
  EXPECT_EQ(tabIds(frame), "entries format pools ");

  // A first stage that is a direct elimination: its tab is there from the start.
  apply(small, {{"act", "rounds_preset"}, {"preset", "de_only"}});
  small.put(keys::present(small.event, "f002"), true);
  frame = frameOf(small);
  // With no pools stage the elimination tab comes at once and the next step is the tableau.
  EXPECT_EQ(tabIds(frame), "entries format elimination cards ");
  EXPECT_EQ(nextOf(frame), R"(elimination {"key":"next_tableau"})");
}

TEST(FramePart, StageTabsAreNumberedOnlyWhenTheirKindRepeats) {
  SmallEvent small;
  apply(small, {{"act", "rounds_preset"}, {"preset", "two_pools"}});
  const auto frame = frameOf(small);
  // The same label key, with value1 numbering the rounds. Only the second pools round gets a
  // suffixed id.
  EXPECT_EQ(frame["tabs"][2].dump(), R"({"id":"pools","label":{"key":"round_value1_e7071d","values":{"value1":1}}})");
  EXPECT_EQ(frame["tabs"][3].dump(), R"({"id":"pools-2","label":{"key":"round_value1_e7071d","values":{"value1":2}}})");
  // Drawing and fencing the first round completes it.
  small.drawPools();
  small.fencePools();
  // The second round follows a complete first one.
  EXPECT_EQ(frameOf(small)["defaultTab"], "pools-2");
  EXPECT_EQ(nextOf(frameOf(small)), R"(pools-2 {"key":"next_round"})");
}

// Joins a list of kind strings, each followed by a space, for the insert and append lists.
std::string kinds(const json& list) {
  std::string text;
  for (const auto& kind : list) text += kind.get<std::string>() + " ";
  return text;
}

// The preset is applied on a format put to null, and the part must then show it as active.
TEST(FormatPart, StandardOnAnEmptyFormatIsWrittenAndThenActive) {
  SmallEvent small;
  // Clears the rounds fact first so the preset is written onto an empty format.
  small.put(keys::rounds(small.event), nullptr);
  apply(small, {{"act", "rounds_preset"}, {"preset", "standard"}});
  const auto format = formatOf(small);
  EXPECT_EQ(format["rounds"].dump(), R"([{"hits":5,"kind":"pools"},{"hits":15,"kind":"de","third":false}])");
  EXPECT_EQ(format["preset"], "standard");
  EXPECT_EQ(format["presets"][0].dump(), R"({"active":true,"id":"standard"})");
  EXPECT_EQ(format["presets"][1]["active"], false);
  EXPECT_FALSE(format["presetsLocked"]);
  // The final de ends the format, so nothing may be appended.
  EXPECT_TRUE(format["endsHere"]);
  EXPECT_EQ(kinds(format["append"]), "");
  // Before the first round either a pools round or a de may go.
  EXPECT_EQ(kinds(format["insertBefore"]), "pools de ");
  EXPECT_EQ(kinds(format["items"][0]["insertAfter"]), "pools cut de ");
  EXPECT_EQ(format["items"][0]["name"].dump(), R"({"key":"round_value1_pools_d4da71","values":{"value1":1}})");
  EXPECT_EQ(format["items"][1]["name"].dump(), R"({"key":"the_direct_elimination_466d81"})");
  EXPECT_EQ(format["items"][1]["badge"].dump(), R"({"key":"format_badge_final_de"})");
  EXPECT_EQ(format["hint"], nullptr);
}

// Six pools rounds plus a de stopping at 8 make seven stages, where no pools may be added. The
// next put adds an eighth stage, where no stage may be added.
TEST(FormatPart, InsertsStopAtSixPoolsRoundsAndEightStages) {
  SmallEvent small;
  json six = json::array();
  for (int n = 0; n < 6; ++n) six.push_back({{"kind", "pools"}, {"hits", 5}});
  six.push_back({{"kind", "de"}, {"hits", 15}, {"third", false}, {"to", 8}});
  small.put(keys::rounds(small.event), six);
  auto format = formatOf(small);
  // Six pools rounds is the limit, so only a de is offered.
  EXPECT_EQ(kinds(format["insertBefore"]), "de ");
  EXPECT_EQ(kinds(format["items"][0]["insertAfter"]), "cut de ");
  EXPECT_EQ(kinds(format["append"]), "de ");

  six.push_back({{"kind", "de"}, {"hits", 15}, {"third", false}});  // eight stages
  small.put(keys::rounds(small.event), six);
  format = formatOf(small);
  EXPECT_EQ(kinds(format["insertBefore"]), "");
  EXPECT_EQ(kinds(format["items"][0]["insertAfter"]), "cut ");  // a cut is no stage
  // Item 6 is followed by the stage limit, so nothing is offered after it.
  EXPECT_EQ(kinds(format["items"][6]["insertAfter"]), "");
  // The eighth item is named as the second de round.
  EXPECT_EQ(format["items"][7]["name"].dump(), R"({"key":"de_round_name","values":{"value1":2}})");
}

// A stop size of 16 on the default format's de turns it into a qualifying de.
TEST(FormatPart, AStopSizeOnTheFinalOffersStagesAfterIt) {
  SmallEvent small;
  apply(small, {{"act", "de_stop"}, {"at", 1}, {"to", 16}});
  const auto format = formatOf(small);
  EXPECT_FALSE(format["endsHere"]);
  EXPECT_EQ(kinds(format["append"]), "pools de ");
  EXPECT_EQ(format["items"][1]["badge"].dump(), R"({"key":"format_badge_de"})");
  // Placement and repechage choices are both empty here.
  EXPECT_EQ(format["items"][1]["placementChoices"], json::array());
  EXPECT_EQ(format["items"][1]["repechageChoices"], json::array());  // stopping at 16 offers none
}

// With the pools-only preset the single round can neither be removed nor moved.
TEST(FormatPart, TheOnlyStageCannotBeRemovedNorMoved) {
  SmallEvent small;
  apply(small, {{"act", "rounds_preset"}, {"preset", "pools_only"}});
  const auto format = formatOf(small);
  EXPECT_FALSE(format["items"][0]["removable"]);
  EXPECT_FALSE(format["items"][0]["canMoveUp"]);
  EXPECT_FALSE(format["items"][0]["canMoveDown"]);
  EXPECT_FALSE(format["moreThanOneStage"]);
}

// After the first pools round of a pools, cut, pools, de format is drawn, the format part locks
// what depends on it.
TEST(FormatPart, DrawnStagesLockWhatTheyDependOn) {
  SmallEvent small;
  small.put(keys::rounds(small.event), json::array({{{"kind", "pools"}, {"hits", 5}},
                                                    {{"kind", "cut"}, {"keep", nullptr}},
                                                    {{"kind", "pools"}, {"hits", 5}},
                                                    {{"kind", "de"}, {"hits", 15}, {"third", false}}}));
  small.drawPools();
  auto format = formatOf(small);
  // Presets lock once anything is drawn, and a hint is shown.
  EXPECT_TRUE(format["presetsLocked"]);
  EXPECT_EQ(format["hint"].dump(), R"({"key":"to_change_a_badc97"})");
  // Nothing can go before a drawn first round.
  EXPECT_EQ(kinds(format["insertBefore"]), "");
  const auto& items = format["items"];
  EXPECT_TRUE(items[0]["locked"]);
  EXPECT_FALSE(items[0]["followed"]);
  // The drawn round cannot be removed.
  EXPECT_FALSE(items[0]["removable"]);
  EXPECT_FALSE(items[1]["locked"]);  // the cut locks once the round after it is drawn
  EXPECT_TRUE(items[1]["removable"]);
  EXPECT_FALSE(items[2]["locked"]);
  // The undrawn round after pools offers alone and exempt settings.
  EXPECT_TRUE(items[2]["offersAlone"]);
  EXPECT_TRUE(items[2]["offersExempt"]);
  EXPECT_FALSE(items[2]["canMoveUp"]);  // its neighbour above is drawn
  EXPECT_EQ(kinds(items[0]["insertAfter"]), "");  // the next item is a cut
  // After the cut, a pools round or a de may still go.
  EXPECT_EQ(kinds(items[1]["insertAfter"]), "pools de ");

  // The format is replaced by pools then de so that fencing the pools and drawing the tableau lock
  // the de.
  small.put(keys::rounds(small.event), json::array({{{"kind", "pools"}, {"hits", 5}},
                                                    {{"kind", "de"}, {"hits", 15}, {"third", false}}}));
  small.fencePools();
  small.drawTableau();
  format = formatOf(small);
  // The hint key changes once a later stage is drawn.
  EXPECT_EQ(format["hint"].dump(), R"({"key":"to_change_the_931b93"})");
  // The pools round is now marked as followed by a drawn stage.
  EXPECT_TRUE(format["items"][0]["followed"]);
  EXPECT_TRUE(format["items"][1]["locked"]);
}

}  // namespace
}  // namespace varnel::event
