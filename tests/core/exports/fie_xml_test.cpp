// Whole events exported as FIE XML: the document's attributes and nesting, status letters,
// referees, well-formedness, and reading its fencers back through the entry import.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "core/engine/fencers/fencer_record.h"
#include "core/engine/import/entry_import_xml.h"
#include "core/exports/fie_xml.h"
#include "core/facts/unicode_text.h"
#include "tests/core/exports/exports_fixture.h"
#include "tests/support/scratch_folder.h"

namespace varnel::exports::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

const ExportDetails known{CompetitionDetails{"Autumn Open & Cup", "Sports Hall", "2025-09-13"},
                          EventDetails{"epee", "men", "Senior"}};

std::map<std::string, std::string> attributesOf(const XmlElement& element) {
  return {element.attributes.begin(), element.attributes.end()};
}

// The number the document gives fencer f{number} (whose family name is "Fam" and the id, but
// for f001's).
std::string refOf(const XmlElement& root, int number) {
  const auto family = number == 1 ? std::string("D'ARC") : facts::upperCase("Fam" + fencerId(number));
  for (const auto* tireur : children(*child(root, "Tireurs"), "Tireur"))
    if (attribute(*tireur, "Nom") == family) return *attribute(*tireur, "ID");
  return {};
}

const XmlElement* withAttribute(const XmlElement& parent, const char* name, const std::string& key,
                                const std::string& value) {
  for (const auto& each : parent.children)
    if (each.name == name && attribute(each, key) == value) return &each;
  return nullptr;
}

std::vector<std::string> values(const std::vector<const XmlElement*>& elements, const char* key) {
  std::vector<std::string> found;
  for (const auto* element : elements) found.push_back(attribute(*element, key).value_or("-"));
  return found;
}

TEST(FieXml, RootCarriesTheCompetitionsAndEventsDetailsOrLeavesThemOut) {
  Competition competition;
  const auto event = poolsAndTableau(competition);
  EXPECT_EQ(attributesOf(fieXmlTree(event, known)),
            (std::map<std::string, std::string>{{"ID", eventId},
                                                {"Annee", "2025/2026"},
                                                {"Arme", "E"},
                                                {"Sexe", "M"},
                                                {"Categorie", "S"},
                                                {"Date", "13.09.2025"},
                                                {"TitreLong", "Autumn Open & Cup"},
                                                {"Lieu", "Sports Hall"}}));
  EXPECT_EQ(attribute(*child(*child(fieXmlTree(event, known), "Tireurs"), "Tireur"), "Sexe"), "M");

  const auto bare = fieXmlTree(event, {});
  EXPECT_EQ(attributesOf(bare), (std::map<std::string, std::string>{{"ID", eventId}}));
  const auto mixed = fieXmlTree(event, {std::nullopt, EventDetails{"foil", "mixed", "Under 14"}});
  EXPECT_EQ(attribute(mixed, "Sexe"), "X");
  EXPECT_EQ(attribute(mixed, "Categorie"), "Under 14");
  for (const auto* root : {&bare, &mixed})
    for (const auto* tireur : children(*child(*root, "Tireurs"), "Tireur")) EXPECT_FALSE(attribute(*tireur, "Sexe"));
}

TEST(FieXml, StatusLettersForWithdrawnAndExcludedFencers) {
  Competition competition;
  const auto root = fieXmlTree(poolsAndTableau(competition), known);
  const auto& tireurs = *child(root, "Tireurs");
  const auto& pools = *child(*child(root, "Phases"), "TourDePoules");
  const auto& tableau = *child(*child(root, "Phases"), "PhaseDeTableaux");

  struct Case {
    int fencer;
    const char* overall;
    const char* inPools;
    std::optional<std::string> inTableau;  // none: not seeded there
  };
  const Case cases[] = {
      {13, "F", "F", std::nullopt},  // withdrew before fencing a bout
      {12, "A", "A", std::nullopt},  // withdrew after a decided bout
      {11, "E", "E", std::nullopt},  // excluded
      {6, "E", "Q", "E"},            // excluded in the tableau
      {5, "A", "Q", "A"},            // withdrew in the tableau
      {1, "", "Q", std::nullopt},    // fenced to the end: no letter; the last phase has no Q or N
      {14, "", "Q", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto ref = refOf(root, c.fencer);
    ASSERT_FALSE(ref.empty()) << c.fencer;
    EXPECT_EQ(attribute(*withAttribute(tireurs, "Tireur", "ID", ref), "Statut").value_or(""), c.overall) << c.fencer;
    EXPECT_EQ(attribute(*withAttribute(pools, "Tireur", "REF", ref), "Statut"), c.inPools) << c.fencer;
    ASSERT_TRUE(withAttribute(tableau, "Tireur", "REF", ref) || c.fencer >= 11) << c.fencer;
    if (c.fencer < 11) {
      EXPECT_EQ(attribute(*withAttribute(tableau, "Tireur", "REF", ref), "Statut"), c.inTableau) << c.fencer;
    }
  }

  // Out of the pools: the letter in every bout of theirs; others V or D in decided bouts. In
  // the tableau the loser who left is A or E, never D.
  std::map<std::string, std::vector<std::string>> boutLetters;
  for (const auto* poule : children(pools, "Poule"))
    for (const auto* match : children(*poule, "Match"))
      for (const auto* tireur : children(*match, "Tireur"))
        boutLetters[*attribute(*tireur, "REF")].push_back(attribute(*tireur, "Statut").value_or("-"));
  for (const auto& [fencer, letter] : {std::pair{13, "F"}, {12, "A"}, {11, "E"}})
    for (const auto& each : boutLetters[refOf(root, fencer)]) EXPECT_EQ(each, letter) << fencer;
  // Bouts against a fencer who left are annulled: no letter for the other fencer either.
  for (const auto* poule : children(pools, "Poule"))
    if (const auto* first = withAttribute(*poule, "Tireur", "REF", refOf(root, 1))) {
      const auto& letters = boutLetters[refOf(root, 1)];
      EXPECT_EQ(std::count_if(letters.begin(), letters.end(), [](const auto& each) { return each == "V" || each == "D"; }),
                std::stoi(*attribute(*first, "NbMatches")));
    }

  std::map<std::string, std::set<std::string>> deLetters;
  for (const auto* suite : children(tableau, "SuiteDeTableaux"))
    for (const auto* table : children(*suite, "Tableau"))
      for (const auto* match : children(*table, "Match"))
        for (const auto* tireur : children(*match, "Tireur"))
          if (attribute(*tireur, "REF")) deLetters[*attribute(*tireur, "REF")].insert(attribute(*tireur, "Statut").value_or("-"));
  EXPECT_TRUE(deLetters[refOf(root, 5)].contains("A"));
  EXPECT_TRUE(deLetters[refOf(root, 6)].contains("E"));
  EXPECT_FALSE(deLetters[refOf(root, 5)].contains("D"));
}

TEST(FieXml, RefereesAreNumberedAndAnEmailAddressIsNowhere) {
  Competition competition;
  const auto event = poolsAndTableau(competition);
  const auto root = fieXmlTree(event, known);
  const auto referees = children(*child(root, "Arbitres"), "Arbitre");
  ASSERT_EQ(referees.size(), 2u);
  EXPECT_EQ(attributesOf(*referees[0]),
            (std::map<std::string, std::string>{{"ID", "1"}, {"Nom", "MARTIN"}, {"Prenom", "Anne"}}));
  EXPECT_EQ(attribute(*referees[1], "ID"), "2");

  const auto pools = children(*child(*child(root, "Phases"), "TourDePoules"), "Poule");
  ASSERT_GE(pools.size(), 2u);
  EXPECT_EQ(attribute(*pools[0], "Piste"), "1");
  EXPECT_EQ(attributesOf(*child(*pools[0], "Arbitre")), (std::map<std::string, std::string>{{"REF", "1"}, {"Role", "P"}}));
  EXPECT_EQ(attributesOf(*child(*child(*pools[0], "Match"), "Arbitre")),
            (std::map<std::string, std::string>{{"REF", "1"}, {"Role", "P"}}));
  EXPECT_EQ(attribute(*pools[1], "Piste"), "2");
  EXPECT_EQ(child(*pools[1], "Arbitre"), nullptr);
  EXPECT_EQ(child(*child(*pools[1], "Match"), "Arbitre"), nullptr);

  const auto text = fieXml(event, known);
  EXPECT_EQ(text.find("ref@example.org"), std::string::npos);
  EXPECT_NE(text.find("Nom=\"D'ARC\" Prenom=\"Zo\u00eb\""), std::string::npos);
  EXPECT_NE(text.find("Club=\"Salle &quot;Bo&quot; &amp; &lt;Fils&gt;, Paris\""), std::string::npos);
  EXPECT_NE(text.find("Piste=\"Finale\">\n\t\t\t\t\t\t<Arbitre REF=\"2\" Role=\"P\"/>"), std::string::npos);
}

TEST(FieXml, PoolsPhaseAgreesWithItsBouts) {
  Competition competition;
  const auto event = poolsAndTableau(competition);
  const auto root = fieXmlTree(event, known);
  const auto& phase = *child(*child(root, "Phases"), "TourDePoules");
  const auto& round = *event.stages[0].drawn;
  EXPECT_EQ(attributesOf(phase), (std::map<std::string, std::string>{{"PhaseID", "Poules"},
                                                                      {"ID", "1"},
                                                                      {"NbDePoules", std::to_string(round.pools.size())},
                                                                      {"NbQualifiesParPoule", "0"},
                                                                      {"NbQualifiesParIndice", "11"},
                                                                      {"PhaseSuivanteDesQualifies", "Tableau"}}));
  // Every fencer by seed, numbered in that order as the first phase they appear in.
  const auto listed = children(phase, "Tireur");
  ASSERT_EQ(listed.size(), 14u);
  for (std::size_t i = 0; i < listed.size(); ++i) {
    EXPECT_EQ(attribute(*listed[i], "RangInitial"), std::to_string(i + 1));
    EXPECT_EQ(attribute(*listed[i], "REF"), std::to_string(i + 1));
  }
  for (const auto* poule : children(phase, "Poule")) {
    long long scored = 0, received = 0;
    std::map<std::string, int> victories;
    for (const auto* match : children(*poule, "Match"))
      for (const auto* tireur : children(*match, "Tireur"))
        if (attribute(*tireur, "Statut") == "V") ++victories[*attribute(*tireur, "REF")];
    for (const auto* tireur : children(*poule, "Tireur")) {
      if (!attribute(*tireur, "NbVictoires")) continue;  // out of the pool: not ranked
      scored += std::stoll(*attribute(*tireur, "TD"));
      received += std::stoll(*attribute(*tireur, "TR"));
      EXPECT_EQ(*attribute(*tireur, "NbVictoires"), std::to_string(victories[*attribute(*tireur, "REF")]));
    }
    EXPECT_EQ(scored, received);
  }
}

TEST(FieXml, TableauSuitesWithThirdPlace) {
  Competition competition;
  const auto event = poolsAndTableau(competition);
  const auto root = fieXmlTree(event, known);
  const auto& phase = *child(*child(root, "Phases"), "PhaseDeTableaux");
  EXPECT_EQ(attributesOf(phase), (std::map<std::string, std::string>{{"PhaseID", "Tableau"}, {"ID", "2"}}));
  const auto suites = children(phase, "SuiteDeTableaux");
  EXPECT_THAT(values(suites, "ID"), ElementsAre("A", "C"));
  EXPECT_EQ(attributesOf(*suites[0]), (std::map<std::string, std::string>{
                                          {"ID", "A"}, {"Lettre", "A"}, {"Titre", "Direct elimination"}, {"NbDeTableaux", "4"}}));
  const auto tables = children(*suites[0], "Tableau");
  EXPECT_THAT(values(tables, "ID"), ElementsAre("A16", "A8", "A4", "A2"));
  EXPECT_THAT(values(tables, "DestinationDesElimines"), ElementsAre("-", "-", "C2", "-"));
  EXPECT_THAT(values(tables, "Titre"), ElementsAre("Table of 16", "Table of 8", "Semi-finals", "Final"));
  // Byes: an empty Tireur beside one without a score or letter.
  int byes = 0;
  for (const auto* match : children(*tables[0], "Match")) {
    const auto sides = children(*match, "Tireur");
    ASSERT_EQ(sides.size(), 2u);
    for (std::size_t empty : {0u, 1u}) {
      if (!sides[empty]->attributes.empty()) continue;
      ++byes;
      EXPECT_EQ(values({sides[1 - empty]}, "Statut"), std::vector<std::string>{"-"});
      EXPECT_FALSE(attribute(*sides[1 - empty], "Score"));
    }
  }
  EXPECT_EQ(byes, 5);

  const auto third = children(*suites[1], "Tableau");
  ASSERT_EQ(third.size(), 1u);
  EXPECT_EQ(attributesOf(*third[0]),
            (std::map<std::string, std::string>{{"ID", "C2"}, {"Titre", "Third place"}, {"Taille", "2"}}));
  EXPECT_EQ(children(*third[0], "Match").size(), 1u);
  EXPECT_EQ(attribute(*suites[1], "Titre"), "Third place");

  // Final places in the fencer list are the results'.
  ASSERT_TRUE(event.results && event.results->final);
  for (const auto& place : event.results->places) {
    const auto ref = refOf(root, std::stoi(place.fencer.id.substr(1)));
    EXPECT_EQ(attribute(*withAttribute(*child(root, "Tireurs"), "Tireur", "ID", ref), "RangFinal"),
              std::to_string(place.place));
  }
}

TEST(FieXml, RepechageFinalOf8ThirdPlaceAndPlacementSuites) {
  Competition competition;
  const auto event = repechageTableau(competition);
  const auto root = fieXmlTree(event, known);
  const auto& phase = *child(*child(root, "Phases"), "PhaseDeTableaux");
  const auto suites = children(phase, "SuiteDeTableaux");
  EXPECT_THAT(values(suites, "ID"), ElementsAre("A", "R", "F", "C", "P"));
  EXPECT_THAT(values(suites, "Titre"),
              ElementsAre("Direct elimination", "Rep\u00eachage", "Final of 8", "Third place", "Placement matches"));
  const auto& table = *event.stages[0].table;
  EXPECT_THAT(values(children(*suites[0], "Tableau"), "DestinationDesElimines"),
              ElementsAreArray(std::vector<std::string>(table.tables.size(), "-")));
  std::vector<std::string> repechage;
  for (const auto& round : table.repechage) repechage.push_back("R" + std::to_string(round.round));
  EXPECT_THAT(values(children(*suites[1], "Tableau"), "ID"), ElementsAreArray(repechage));
  EXPECT_THAT(values(children(*suites[2], "Tableau"), "ID"), ElementsAre("F8", "F4", "F2"));
  EXPECT_THAT(values(children(*suites[2], "Tableau"), "DestinationDesElimines"), ElementsAre("-", "C2", "-"));
  for (const auto* placement : children(*suites[4], "Tableau"))
    EXPECT_THAT(*attribute(*placement, "ID"), ::testing::MatchesRegex("P[0-9]+-[0-9]+-[0-9]+"));
  EXPECT_EQ(attribute(*suites[4], "NbDeTableaux"), std::to_string(children(*suites[4], "Tableau").size()));
  EXPECT_EQ(child(*child(root, "Phases"), "TourDePoules"), nullptr);
}

int xmllint(const std::string& text) {
  varnel::testing::ScratchFolder folder("exports");
  const auto file = folder.path() / "event.xml";
  std::ofstream(file, std::ios::binary) << text;
  const auto command = "xmllint --noout '" + file.string() + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) ADD_FAILURE() << buffer;
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(FieXml, WellFormedForXmllint) {
  for (const auto make : {poolsAndTableau, repechageTableau}) {
    Competition competition;
    const auto event = make(competition);
    EXPECT_EQ(xmllint(fieXml(event, known)), 0);
    EXPECT_EQ(xmllint(fieXml(event, {})), 0);
  }
}

TEST(FieXml, ReimportsThroughTheEntryImportWithEveryFencerIntact) {
  Competition competition;
  const auto event = poolsAndTableau(competition);
  const auto entries = engine::readXmlEntries(fieXml(event, known));
  ASSERT_EQ(entries.size(), event.fencers.size());
  for (const auto& fencer : event.fencers) {
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const auto& entry) { return engine::sameFencer(entry, fencer); });
    ASSERT_NE(found, entries.end()) << fencer.name;
    EXPECT_EQ(found->given, fencer.given);
    EXPECT_EQ(found->family, facts::upperCase(fencer.family));
    EXPECT_EQ(found->club, fencer.club);
    EXPECT_EQ(found->nation, fencer.nation);
    EXPECT_EQ(found->licence, fencer.licence);
    EXPECT_EQ(found->rank, fencer.rank);
    EXPECT_EQ(found->gender, "men");
  }
  EXPECT_EQ(engine::readXmlEvent(fieXml(event, known)), (engine::XmlEvent{"epee", "men"}));
}

std::string fixtureText() {
  std::ifstream in(std::string(VARNEL_SOURCE_DIR) + "/tests/core/exports/files/published_layout.xml");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(FieXml, NestingAndAttributeSpellingsMatchThePublishedLayout) {
  Competition first;
  Competition second;
  auto ours = structureOf(fieXml(poolsAndTableau(first), known));
  for (auto& [path, attributes] : structureOf(fieXml(repechageTableau(second), known)))
    ours[path].insert(attributes.begin(), attributes.end());
  const auto published = structureOf(fixtureText());
  ASSERT_FALSE(published.empty());
  for (const auto& [path, attributes] : ours) {
    const auto found = published.find(path);
    ASSERT_NE(found, published.end()) << path;
    for (const auto& name : attributes) EXPECT_TRUE(found->second.contains(name)) << path << " @" << name;
  }
  for (const auto& [path, attributes] : published) EXPECT_TRUE(ours.contains(path)) << path;
}

}  // namespace
}  // namespace varnel::exports::testing
