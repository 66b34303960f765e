// Comparing an imported list with the fencers already entered.

#include <gtest/gtest.h>

#include "core/engine/import/entry_import.h"

namespace varnel::engine {
namespace {

ImportedEntry entry(std::string given, std::string family, std::string club = "", std::string licence = "",
                    std::optional<double> rank = std::nullopt) {
  ImportedEntry made;
  made.given = std::move(given);
  made.family = std::move(family);
  made.club = std::move(club);
  made.licence = std::move(licence);
  made.rank = rank;
  return made;
}

EventFencer entered(std::string id, ImportedEntry record) {
  EventFencer fencer;
  static_cast<FencerRecord&>(fencer) = std::move(record);
  fencer.id = std::move(id);
  return fencer;
}

TEST(MergeEntries, EachEntryIsNewUpdatedUnchangedOrDoubtful) {
  auto hidden = entered("h1", entry("Hana", "Sato", "Salle Bo", "", 4));
  hidden.hidden = true;
  const std::vector<EventFencer> existing{
      entered("a1", entry("Ada", "Okafor", "Salle Paul", "", 3)),
      entered("l1", entry("Jean", "Dupont", "Old club", "FRA-1")),
      hidden,
      entered("d1", entry("Ben", "Ito", "Salle Bo")),
      entered("d2", entry("Cem", "Kaya", "", "TUR-9", 8)),
  };
  auto dupontMoved = entry("JEAN", "DUPONT", "New club", "FRA-1");
  dupontMoved.gender = "men";
  auto katoLicensed = entry("Cem", "KAYA", "Ankara", "");
  katoLicensed.nation = "TUR";
  const std::vector<ImportedEntry> imported{
      entry("ada", "OKAFOR", "salle paul", "", 3),   // same fencer, nothing differs but case: changed
      entry("Ada", "Okafor", "Salle Paul", "", 3),   // repeat of the row above
      dupontMoved,                                   // same licence, new club
      entry("Hana", "Sato", "Salle Bo", "", 4),      // unchanged; stays hidden
      entry("Ben", "Ito", "Salle Cem"),              // same names, other club, no licences: doubtful
      katoLicensed,                                  // same names, one licence: doubtful
      entry("Jean", "Dupont", "", "FRA-2"),          // both licensed, other licence: a new fencer
      entry("Zoe", "Eliot"),
  };
  const auto merge = mergeEntries(existing, imported, false);

  ASSERT_EQ(merge.added.size(), 2u);
  EXPECT_EQ(merge.added[0].licence, "FRA-2");
  EXPECT_EQ(merge.added[1].family, "Eliot");
  ASSERT_EQ(merge.changed.size(), 2u);
  EXPECT_EQ(merge.changed[0].id, "a1");
  EXPECT_EQ(merge.changed[0].details.given, "ada");
  EXPECT_EQ(merge.changed[1].id, "l1");
  EXPECT_EQ(merge.changed[1].details.club, "New club");
  EXPECT_EQ(merge.changed[1].details.gender, "men");
  EXPECT_EQ(merge.same, (std::vector<std::string>{"Ada Okafor", "Hana Sato"}));

  ASSERT_EQ(merge.doubtful.size(), 2u);
  EXPECT_EQ(merge.doubtful[0].id, "d1");
  EXPECT_EQ(merge.doubtful[0].merged.club, "Salle Cem");
  const auto& kaya = merge.doubtful[1];
  EXPECT_EQ(kaya.id, "d2");
  EXPECT_EQ(kaya.was.licence, "TUR-9");
  EXPECT_EQ(kaya.adds.club, "Ankara");
  // Each field from the list when it has one, else from the entered fencer.
  EXPECT_EQ(kaya.merged.family, "KAYA");
  EXPECT_EQ(kaya.merged.club, "Ankara");
  EXPECT_EQ(kaya.merged.nation, "TUR");
  EXPECT_EQ(kaya.merged.licence, "TUR-9");
  EXPECT_EQ(kaya.merged.rank, 8);
}

TEST(MergeEntries, AfterTheDrawClubAndRanksStayAndHiddenAlwaysStays) {
  auto fencer = entered("f1", entry("Ada", "Okafor", "Salle Paul", "L-1", 3));
  fencer.second = 5;
  fencer.hidden = true;
  auto update = entry("Ada", "Okafor", "Salle Bo", "L-1", 1);
  update.second = 2;
  update.nation = "NGR";
  const std::vector<EventFencer> existing{fencer};
  const std::vector<ImportedEntry> imported{update};

  const auto before = mergeEntries(existing, imported, false);
  ASSERT_EQ(before.changed.size(), 1u);
  EXPECT_EQ(before.changed[0].details.club, "Salle Bo");
  EXPECT_EQ(before.changed[0].details.rank, 1);
  EXPECT_EQ(before.changed[0].details.second, 2);
  EXPECT_TRUE(before.changed[0].details.hidden);

  const auto after = mergeEntries(existing, imported, true);
  ASSERT_EQ(after.changed.size(), 1u);
  EXPECT_EQ(after.changed[0].details.club, "Salle Paul");
  EXPECT_EQ(after.changed[0].details.rank, 3);
  EXPECT_EQ(after.changed[0].details.second, 5);
  EXPECT_EQ(after.changed[0].details.nation, "NGR");
  EXPECT_TRUE(after.changed[0].details.hidden);

  // Only a new club after the draw: nothing to write.
  const std::vector<ImportedEntry> clubOnly{entry("Ada", "Okafor", "Salle Bo", "L-1", 3)};
  auto sameRanks = clubOnly;
  sameRanks[0].second = 5;
  const auto unchanged = mergeEntries(existing, sameRanks, true);
  EXPECT_TRUE(unchanged.changed.empty());
  EXPECT_EQ(unchanged.same, (std::vector<std::string>{"Ada Okafor"}));
}

TEST(MergeEntries, ImportingTheSameListAgainChangesNothing) {
  const auto entries = readEntries(
      "Surname;First name;Club;Licence;Rank\nOkafor;Ada;Salle Paul;;3\nIto;Ben;Salle Bo;J-77;\nOkafor;Ada;Salle Paul;;3\n");
  const auto first = mergeEntries({}, entries, false);
  ASSERT_EQ(first.added.size(), 2u);  // the repeated line is one fencer
  EXPECT_EQ(first.same, (std::vector<std::string>{"Ada Okafor"}));

  std::vector<EventFencer> existing;
  for (const auto& added : first.added) existing.push_back(entered("id" + added.family, added));
  const auto second = mergeEntries(existing, entries, false);
  EXPECT_TRUE(second.added.empty());
  EXPECT_TRUE(second.changed.empty());
  EXPECT_TRUE(second.doubtful.empty());
  EXPECT_EQ(second.same.size(), 3u);
}

// A licence links an entry to an earlier one even when the earlier one was itself a repeat.
TEST(MergeEntries, RepeatsChainThroughLicences) {
  const std::vector<ImportedEntry> imported{
      entry("Ada", "Okafor", "Salle Paul"),
      entry("Ada", "Okafor", "Salle Paul", "L-1"),
      entry("Ada", "OKAFOR", "Elsewhere", "L-1"),
  };
  const auto merge = mergeEntries({}, imported, false);
  EXPECT_EQ(merge.added.size(), 1u);
  EXPECT_EQ(merge.same.size(), 2u);
}

TEST(MergeEntries, JsonShapes) {
  auto ranked = entry("Ada", "Okafor", "Salle Paul", "", 3);
  ranked.third = 7;
  ranked.gender = "women";
  EXPECT_EQ(importedEntryToJson(ranked),
            (nlohmann::json{{"given", "Ada"}, {"family", "Okafor"}, {"club", "Salle Paul"}, {"nation", ""},
                            {"licence", ""}, {"rank", 3}, {"third", 7}, {"gender", "women"}}));
  EXPECT_EQ(importedEntryToJson(entry("Ben", "Ito")).dump(),
            R"({"club":"","family":"Ito","given":"Ben","licence":"","nation":""})");

  const auto merge = mergeEntries(std::vector<EventFencer>{entered("b1", entry("Ben", "Ito", "A"))},
                                  std::vector<ImportedEntry>{entry("Ben", "Ito", "B")}, false);
  const auto json = entryMergeToJson(merge);
  EXPECT_EQ(json["doubtful"][0]["id"], "b1");
  EXPECT_EQ(json["doubtful"][0]["merged"]["club"], "B");
  EXPECT_EQ(json["added"], nlohmann::json::array());
}

}  // namespace
}  // namespace varnel::engine
