#include "core/views/view_parts.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/facts/read_fact.h"
#include "core/views/event_view.h"
#include "core/views/parts_memo.h"
#include "tests/core/views/small_event.h"

namespace varnel::views {
namespace {

using nlohmann::ordered_json;
using testing::SmallEvent;
namespace keys = facts::factKeys;

std::string text(const ordered_json& json) { return json.dump(); }

// Every part computed alone, by name, must be exactly what the whole view holds under the same
// names, and together the parts must hold every member of the view once.
void expectPartsMakeTheView(const SmallEvent& small) {
  const auto map = small.log().read();
  const auto derived = engine::deriveEvent(map, small.event);
  const auto view = eventView(derived, map);
  std::map<std::string, int> seen;
  std::size_t stage = 0;
  for (const auto& name : viewPartNames(derived)) {
    SCOPED_TRACE(name);
    const auto part = viewPart(derived, map, name);
    ASSERT_TRUE(part.has_value());
    if (name.starts_with("stage/")) {
      EXPECT_EQ(text(*part), text(view.at("stages").at(stage)));
      EXPECT_EQ(name, "stage/" + view.at("stages").at(stage).at("id").get<std::string>());
      ++stage;
      continue;
    }
    for (const auto& [member, value] : part->items()) {
      EXPECT_EQ(text(value), text(view.at(member))) << member;
      ++seen[member];
    }
  }
  EXPECT_EQ(stage, view.at("stages").size());
  for (const auto& [member, value] : view.items()) {
    if (member == "stages") continue;
    EXPECT_EQ(seen[member], 1) << member;
  }
  EXPECT_EQ(seen.size() + 1, view.size());
}

TEST(ViewParts, EachPartComputedAloneIsTheWholeViewsMembers) {
  SmallEvent small;
  expectPartsMakeTheView(small);  // nothing drawn
  small.drawPools();
  small.fencePools();
  // A card and a clash, so those parts are not empty.
  small.put(keys::card(small.event, "2025-05-01T10:01:00.000Z-aaaaaaaa"),
            {{"fencer", "f002"}, {"colour", "yellow"}, {"at", ""}, {"by", "Ann"}});
  const auto present = keys::present(small.event, "f003");
  const auto before = small.log().headIds(present);
  small.put(present, true);
  small.log().merge(std::vector<facts::LogEntry>{{"local.99999999/000001", present, false, before, "2025-05-01T10:02:00.000Z"}});
  expectPartsMakeTheView(small);
  small.drawTableau();
  small.fenceTableau();
  expectPartsMakeTheView(small);  // the whole event with its results
}

TEST(ViewParts, AViewIsStableAndAScoreChangesOnlyTheStagesItReaches) {
  SmallEvent small;
  small.drawPools();
  const auto versions = [&] {
    const auto map = small.log().read();
    std::map<std::string, std::string> byName;
    for (const auto& part : viewParts(engine::deriveEvent(map, small.event), map))
      byName[part.name] = partVersion(part.value);
    return byName;
  };
  const auto viewText = [&] {
    const auto map = small.log().read();
    return text(eventView(map, small.event));
  };

  const auto first = versions();
  EXPECT_EQ(versions(), first);
  EXPECT_EQ(viewText(), viewText());

  // One pool bout scored: the pools change, so does what the tableau is told of them, and the
  // frame's next step counts one bout fewer to come.
  const auto round = small.stages().at(0).drawn.value();
  const auto& bout = round.pools.at(0).bouts.at(0);
  small.put(engine::writePoolBout(small.event, "d1", bout.right.id, bout.left.id, {5, 1}, engine::Side::Right));
  const auto second = versions();
  std::set<std::string> changed;
  for (const auto& [name, version] : second)
    if (first.at(name) != version) changed.insert(name);
  EXPECT_EQ(changed, (std::set<std::string>{"frame", "stage/pools", "stage/elimination"}));
}

// What a page holds: each part's version and value, the stages put back together from their pieces.
class HeldParts {
 public:
  bool holds(std::string_view name, std::string_view version) const {
    const auto found = held_.find(std::string(name));
    return found != held_.end() && found->second.version == version;
  }

  // Takes one answer: the order, and the values sent.
  void take(const std::vector<VersionedPart>& answer) {
    std::map<std::string, Held> next;
    for (const auto& part : answer) {
      auto kept = held_.find(part.name);
      next[part.name] = part.value ? Held{part.version, *part.value} : kept->second;
    }
    held_ = std::move(next);
  }

  const std::string& version(const std::string& name) const { return held_.at(name).version; }

  // The part as the sections read it: a stage with its pieces in place.
  ordered_json whole(const std::string& name) const {
    auto value = held_.at(name).value;
    if (!name.starts_with("stage/")) return value;
    const auto resolve = [&](ordered_json& slot) {
      if (slot.is_object() && slot.contains("part")) slot = held_.at(slot.at("part").get<std::string>()).value;
    };
    if (value.contains("screen")) resolve(value["screen"]);
    if (value.contains("tableau")) resolve(value["tableau"]);
    if (value.contains("tools")) resolve(value["tools"]);
    if (value.contains("pools") && value["pools"].is_object())
      for (auto& pool : value["pools"]["pools"]) resolve(pool);
    return value;
  }

 private:
  struct Held {
    std::string version;
    ordered_json value;
  };
  std::map<std::string, Held> held_;
};

// Remembered versions must always be the versions the parts have now, through every step of an
// event; a part or piece is sent exactly when the page lacks its version, and the stages put
// together from their pieces are the stages a fresh build gives.
TEST(ViewParts, AMemoGivesTheVersionsAFreshBuildGives) {
  SmallEvent small;
  PartsMemo memo;
  HeldParts page;
  std::set<std::string> lost;
  const auto check = [&](const char* step) {
    SCOPED_TRACE(step);
    const auto map = small.log().read();
    const auto derived = engine::deriveEvent(map, small.event);
    const auto fresh = viewParts(derived, map);
    const auto answer = memo.parts(derived, map, [&](std::string_view name, std::string_view version) {
      return !lost.contains(std::string(name)) && page.holds(name, version);
    });
    for (const auto& part : answer) {
      const bool lacked = lost.contains(part.name) || !page.holds(part.name, part.version);
      EXPECT_EQ(part.value.has_value(), lacked) << part.name;
      if (part.value) {
        EXPECT_EQ(part.version, partVersion(*part.value)) << part.name;
      }
    }
    lost.clear();
    page.take(answer);
    std::vector<std::string> names;
    for (const auto& part : answer)
      if (std::count(part.name.begin(), part.name.end(), '/') <= 1) names.push_back(part.name);
    ASSERT_EQ(names.size(), fresh.size());
    for (std::size_t i = 0; i < fresh.size(); ++i) {
      EXPECT_EQ(names[i], fresh[i].name);
      // A stage's hand-over to the next is the whole view's alone.
      auto expected = fresh[i].value;
      if (names[i].starts_with("stage/")) expected.erase("summary");
      EXPECT_EQ(text(page.whole(names[i])), text(expected)) << fresh[i].name;
    }
  };
  check("entered");
  check("again, nothing changed");
  // Only the fencers part reads the ranking sources.
  small.put(facts::factKey(facts::FactKind::Rankings, small.event), nlohmann::json::array({"fie", "FRA"}));
  check("ranked by two sources");
  // The stages are the same, but the pools section's draw form counts one more fencer.
  small.put(keys::present(small.event, "f007"), true);
  check("one more here");
  small.drawPools();
  check("drawn");
  // A second pools round renames the first one's bouts ("Round 1, pool 1, bout 1") though the
  // drawn stage itself is unchanged.
  const auto rounds = keys::rounds(small.event);
  const auto formatBefore = *facts::readFact(small.log().read(), rounds);
  small.put(rounds, nlohmann::json::array({{{"kind", "pools"}, {"hits", 5}},
                                 {{"kind", "pools"}, {"hits", 5}},
                                 {{"kind", "de"}, {"hits", 15}, {"third", false}}}));
  check("a second pools round");
  small.put(rounds, formatBefore);
  check("back to one");
  lost = {"stage/pools", "stage/pools/pool/1"};  // a page that lost a part and a piece gets them again
  check("asked again");
  small.put(keys::present(small.event, "f007"), true);  // here after the draw: the pools offer a late entry
  check("here late");
  small.fencePools();
  check("fenced");
  small.drawTableau();
  small.fenceTableau();
  check("over");
  small.put(keys::pools(small.event), nullptr);  // the draw thrown away
  check("thrown away");
}

TEST(ViewParts, UnknownNamesHaveNoPart) {
  SmallEvent small;
  const auto map = small.log().read();
  const auto derived = engine::deriveEvent(map, small.event);
  for (const std::string name : {"", "stages", "stage/", "stage/pools-2", "stage/elimination/x", "Fencers"})
    EXPECT_FALSE(viewPart(derived, map, name).has_value()) << name;
}

TEST(ViewParts, AVersionIsTheFnv1aHashOfTheCompactText) {
  EXPECT_EQ(partVersion(ordered_json(nullptr)), "5b9bc4ba528108e4");
  EXPECT_EQ(partVersion(ordered_json::parse(R"({ "a" : [1, "x"] })")), "3651d3dd8fef00f1");
  // Text beyond ASCII, escapes and bytes that are not UTF-8 hash as the part is sent.
  const auto sentHash = [](const ordered_json& part) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const unsigned char byte : part.dump(-1, ' ', false, ordered_json::error_handler_t::replace)) {
      hash ^= byte;
      hash *= 1099511628211ULL;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return std::string(text);
  };
  const ordered_json odd = {{"name", "Zoë \"Ö\"\n"}, {"bytes", std::string("a\xff\xfe")}, {"n", 1.5}};
  EXPECT_EQ(partVersion(odd), sentHash(odd));
}

}  // namespace
}  // namespace varnel::views
