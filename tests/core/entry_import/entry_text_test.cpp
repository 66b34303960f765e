// Reading entry texts: separators, cells, column roles, formats and the entries rows give.

#include <gtest/gtest.h>

#include "core/engine/import/entry_import.h"

namespace varnel::engine {
namespace {

using Roles = std::vector<ColumnRole>;
constexpr auto I = ColumnRole::Ignore;
constexpr auto Name = ColumnRole::Name;
constexpr auto Given = ColumnRole::Given;
constexpr auto Family = ColumnRole::Family;
constexpr auto Club = ColumnRole::Club;
constexpr auto Nation = ColumnRole::Nation;
constexpr auto Licence = ColumnRole::Licence;
constexpr auto Gender = ColumnRole::Gender;
constexpr auto Rank = ColumnRole::Rank;
constexpr auto Second = ColumnRole::Second;
constexpr auto Third = ColumnRole::Third;

TEST(EntryText, DelimiterIsGuessedFromTheFirstTwentyLines) {
  struct Case {
    std::vector<std::string_view> lines;
    char expected;
  };
  const std::vector<Case> cases{
      {{"a\tb", "c\td", "e,f"}, '\t'},
      {{"a\tb", "c,d"}, ','},                          // half is not more than half
      {{"a;b;c", "d;e", "f,g"}, ';'},
      {{"a;b", "c,d,e"}, ','},                         // semicolons must outnumber commas
      {{"a;b;c;d", "e", "f", "g,h"}, ','},             // and be on half the lines
      {{"\"a;b;c\",d", "\"e;f\",g"}, ','},             // quoted separators do not count
      {{"Dupont; Jean, Marie; 3"}, ';'},
  };
  for (const auto& [lines, expected] : cases) {
    EXPECT_EQ(guessDelimiter(lines), expected) << lines.front();
  }
  std::vector<std::string_view> late(20, "a,b");
  late.insert(late.end(), 30, "a\tb");
  EXPECT_EQ(guessDelimiter(late), ',');
}

TEST(EntryText, CellsAreSplitWithQuotesAndTrimmed) {
  struct Case {
    std::string_view line;
    char delimiter;
    std::vector<std::string> cells;
  };
  const std::vector<Case> cases{
      {" a ; b;;c ", ';', {"a", "b", "", "c"}},
      {"\"Club, Paris\",3", ',', {"Club, Paris", "3"}},
      {"a, \"b, c\" ,d", ',', {"a", "b, c", "d"}},
      {"\"say \"\"hi\"\"\";x", ';', {"say \"hi\"", "x"}},
      {"\"open, never closed", ',', {"open, never closed"}},
      {"a,", ',', {"a", ""}},
      {"", ',', {""}},
  };
  for (const auto& [line, delimiter, cells] : cases) EXPECT_EQ(splitCsvLine(line, delimiter), cells) << line;
}

TEST(EntryText, HeadingsTakeTheRoleOfTheFirstPatternTheyMatch) {
  struct Case {
    EntryRow headings;
    Roles roles;
  };
  const std::vector<Case> cases{
      {{"Surname", "First name", "Club", "Rank"}, {Family, Given, Club, Rank}},
      {{"Nom", "Prénom", "Nat", "Licence", "Sexe"}, {Name, Given, Nation, Licence, Gender}},
      {{"Last name", "IOC", "Country", "Member no"}, {Family, Nation, Nation, Licence}},
      {{"Rank", "Rating"}, {Rank, Second}},
      {{"Rank", "Second ranking", "Seed"}, {Rank, Second, Third}},
      {{"Fencer", "Verein", "Nationality", "Notes"}, {Name, Club, Nation, I}},
      {{"Classement", "Rank", "Rank", "Rank", "Rank", "Rank"}, {Rank, Second, Third, ColumnRole::Fourth,
                                                                ColumnRole::Fifth, I}},
  };
  for (const auto& [headings, roles] : cases) {
    const std::vector<EntryRow> rows{headings};
    EXPECT_EQ(guessColumns(rows, true), roles) << headings.front();
  }
  const std::vector<EntryRow> rows{{"a", "b", "c", "d"}};
  EXPECT_EQ(guessColumns(rows, false), (Roles{Name, Club, Rank, I}));
}

TEST(EntryText, GenderWordsAndPositiveNumbers) {
  for (const auto* word : {"f", "W", "Female", "women", "woman", "girl", "Girls", "d", "Dame", "dames"}) {
    EXPECT_EQ(genderWord(word), "women") << word;
  }
  for (const auto* word : {"M", "male", "men", "man", "boy", "boys", "H", "homme", " Hommes "}) {
    EXPECT_EQ(genderWord(word), "men") << word;
  }
  for (const auto* word : {"", "x", "mixed", "fem", "mr"}) EXPECT_EQ(genderWord(word), "") << word;

  EXPECT_EQ(positiveNumber("12"), 12);
  EXPECT_EQ(positiveNumber("007"), 7);
  for (const auto* text : {"", "0", "000", "12th", "1.5", "-3", " 4", "+4"}) {
    EXPECT_EQ(positiveNumber(text), std::nullopt) << text;
  }
}

TEST(EntryText, RowsGiveEntriesByRole) {
  const std::vector<EntryRow> rows{
      {"Name", "Given", "Club", "Nation", "Gender", "Rank", "Rating", "Club"},
      {"DUPONT Jean-Pierre", "", "Old club", "fra", "m", "3", "x", "Salle Paul"},
      {"van der Berg", "Jan", "", "ned", "unknown", "0", "7", ""},
      {"", "", "Nobody", "", "", "1", "", ""},
  };
  const Roles roles{Name, Given, Club, Nation, Gender, Rank, Second, Club};
  const auto entries = rowsToEntries(rows, roles, true);
  ASSERT_EQ(entries.size(), 2u);
  // A Given column overrides the split name even when empty; the later Club column wins.
  EXPECT_EQ(entries[0].given, "");
  EXPECT_EQ(entries[0].family, "DUPONT");
  EXPECT_EQ(entries[0].club, "Salle Paul");
  EXPECT_EQ(entries[0].nation, "FRA");
  EXPECT_EQ(entries[0].gender, "men");
  EXPECT_EQ(entries[0].rank, 3);
  EXPECT_EQ(entries[0].second, std::nullopt);
  EXPECT_EQ(entries[1].given, "Jan");
  EXPECT_EQ(entries[1].family, "der Berg");
  EXPECT_EQ(entries[1].gender, "");
  EXPECT_EQ(entries[1].rank, std::nullopt);
  EXPECT_EQ(entries[1].second, 7);
}

struct Inspected {
  std::string_view format;
  char delimiter;
  bool headed;
  Roles columns;
  bool unsplit;
};

void expectInspection(std::string_view text, const Inspected& expected) {
  const auto inspection = readEntryFile(text);
  EXPECT_EQ(entryFormatName(inspection.format), expected.format) << text;
  EXPECT_EQ(inspection.delimiter, expected.delimiter) << text;
  EXPECT_EQ(inspection.headed, expected.headed) << text;
  EXPECT_EQ(inspection.columns, expected.columns) << text;
  EXPECT_EQ(inspection.unsplit, expected.unsplit) << text;
}

TEST(EntryText, FormatsAndRolesAreRecognised) {
  struct Case {
    std::string_view text;
    Inspected expected;
  };
  const std::vector<Case> cases{
      {"\xEF\xBB\xBFSurname;First name;Club;Rank\r\nOkafor;Ada;Salle Paul;3\r\n",
       {"csv", ';', true, {Family, Given, Club, Rank}, false}},
      {"Ada Okafor, Salle Paul, 3\nBen Ito, Salle Paul, 5", {"csv", ',', false, {Name, Club, Rank}, false}},
      {"FFF;UTF8;X\nDUPONT;Jean;1990;FRA;Club;;12345;M;4", {"fff", ';', false,
                                                              {Family, Given, I, Nation, Club, I, Licence, Gender, Rank},
                                                              false}},
      // Without the marker: the three-letter codes of the 4th cells make it an FFF list.
      {"DUPONT;Jean;;FRA;Club A\nMARTIN;Paul;;BEL;Club B", {"fff", ';', false, {Family, Given, I, Nation, Club}, false}},
      {"Name\tClub\nAda Okafor\tSalle Paul\nBen Ito\tSalle Paul", {"tsv", '\t', true, {Name, Club}, false}},
      {"a,b,,\nc,d,,", {"csv", ',', false, {Name, Club}, false}},
      {"A long line of text with number 123456 in it\nAnother long line of text with 42 in it here",
       {"csv", ',', false, {Name}, true}},
      {"Ada Okafor | Salle Paul\nBen Ito | Salle Paul\nCem Kaya", {"csv", ',', false, {Name}, true}},
      {"Ada Okafor\nBen Ito\nCem Kaya", {"csv", ',', false, {Name}, false}},
  };
  for (const auto& [text, expected] : cases) expectInspection(text, expected);
}

TEST(EntryText, ACommaFileSplitsOnTabsWhereALineHasThem) {
  const auto inspection = readEntryFile("Ada Okafor,Salle Paul,3\nBen Ito\tSalle Bo\t5\nCem Kaya,Salle Bo,7");
  ASSERT_EQ(inspection.rows.size(), 3u);
  EXPECT_EQ(inspection.rows[1], (EntryRow{"Ben Ito", "Salle Bo", "5"}));
}

TEST(EntryText, NothingToReadIsEmpty) {
  for (const auto* text : {"", "   \n\t\r\n", "\xEF\xBB\xBF", ",,,\n , ,", "FFF;WIN;CLASSEMENT;FFE\n"}) {
    const auto inspection = readEntryFile(text);
    EXPECT_EQ(inspection.format, EntryFormat::Empty) << text;
    EXPECT_TRUE(readEntries(text).empty()) << text;
  }
}

TEST(EntryText, XmlAttributesAreReadAsWritersWriteThem) {
  struct Case {
    std::string_view tag;
    std::string_view family;
    std::string_view given;
    std::string_view club;
  };
  const std::vector<Case> cases{
      {R"(<Tireur Nom="DUPONT" Prenom="Jean" Club="Salle"/>)", "DUPONT", "Jean", "Salle"},
      {"<Tireur\n  Nom = \"DUPONT\"\tPrenom=\n\"Jean\" Club =\"Salle\">", "DUPONT", "Jean", "Salle"},
      {R"(<Tireur Nom="D&#39;ARC" Prenom="&#x4A;eanne" Club="A &amp; B &lt;C&gt; &quot;D&quot; &apos;E&apos; &eacute;"/>)",
       "D'ARC", "Jeanne", "A & B <C> \"D\" 'E' &eacute;"},
      {"<Tireur Nom=\"\xC2\xA0LEE&#160;\" Prenom=\"Ji&#160;Woo\" Club='Single'/>", "LEE", "Ji Woo", ""},
      {R"(<Tireur Nom="BAD&#0;&#xD800;&#1114112;&#xZZ;" Prenom="X"/>)", "BAD&#0;&#xD800;&#1114112;&#xZZ;", "X", ""},
      {R"(<Tireur Club="Nobody" Classement="1"/><Tireur Nom="ONLY"/>)", "ONLY", "", ""},
  };
  for (const auto& [tag, family, given, club] : cases) {
    const auto entries = readXmlEntries("<Tireurs>" + std::string(tag) + "</Tireurs>");
    ASSERT_EQ(entries.size(), 1u) << tag;
    EXPECT_EQ(entries[0].family, family) << tag;
    EXPECT_EQ(entries[0].given, given) << tag;
    EXPECT_EQ(entries[0].club, club) << tag;
  }
}

TEST(EntryText, XmlEntryAndEvent) {
  const std::string_view text = R"(<?xml version="1.0"?>
<BaseCompetitionIndividuelle Arme="F" Sexe="D"><Tireurs >
<Tireur Nom="DUPONT" Prenom="Jean" Nation="fra" Sexe="M" Classement="12" Ranking="3" Licence="L1"/>
<Tireur Nom="MARTIN" Prenom="Paul" Classement="" Ranking="3"/>
<Tireur Nom="KAYA" Prenom="Cem" Ranking="5"/>
<TireurEquipe Nom="NOT" Prenom="ME"/>
</Tireurs><Poule><Tireur Nom="DUPONT" Prenom="Jean" REF="1"/></Poule>
</BaseCompetitionIndividuelle>)";
  const auto inspection = readEntryFile(text);
  EXPECT_EQ(inspection.format, EntryFormat::Xml);
  EXPECT_EQ(inspection.event, (XmlEvent{"foil", "women"}));
  ASSERT_EQ(inspection.entries.size(), 3u);
  const auto& jean = inspection.entries[0];
  EXPECT_EQ((std::vector<std::string>{jean.family, jean.given, jean.nation, jean.gender, jean.licence}),
            (std::vector<std::string>{"DUPONT", "Jean", "FRA", "men", "L1"}));
  EXPECT_EQ(jean.rank, 12);
  EXPECT_EQ(inspection.entries[1].rank, std::nullopt);  // an empty Classement is still the Classement
  EXPECT_EQ(inspection.entries[2].rank, 5);

  EXPECT_EQ(readXmlEvent(R"(<CompetitionParEquipes Arme="S" Sexe="H">)"), (XmlEvent{"sabre", "men"}));
  EXPECT_EQ(readXmlEvent(R"(<Competition Sexe="X" Arme="E">)"), (XmlEvent{"epee", ""}));
  EXPECT_EQ(readXmlEvent(R"(<Tireurs><Tireur Nom="A"/></Tireurs>)"), (XmlEvent{}));
  EXPECT_EQ(readXmlEntries("<Tireurs><Tireur Nom=\"A\"/>").size(), 1u);  // unclosed: to the end
  EXPECT_TRUE(readXmlEntries("<TireursList><Tireur Nom=\"A\"/>").empty());
}

}  // namespace
}  // namespace varnel::engine
