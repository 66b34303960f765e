// Entry files written by hand in the published layouts of other programs' exports, read from
// their bytes as the import panel and varnel-cli read them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/engine/import/entry_import.h"

namespace varnel::engine {
namespace {

std::string bytesOf(const std::string& name) {
  const auto path = std::filesystem::path(VARNEL_SOURCE_DIR) / "tests/core/entry_import/files" / name;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("no fixture " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

EntryFileInspection inspect(const std::string& name) { return readEntryFile(decodeEntryBytes(bytesOf(name))); }

struct Expected {
  std::string family, given, club, nation, licence, gender;
  std::optional<double> rank;
};

void expectEntries(const std::vector<ImportedEntry>& entries, const std::vector<Expected>& expected) {
  ASSERT_EQ(entries.size(), expected.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto& entry = entries[i];
    const auto& want = expected[i];
    EXPECT_EQ(entry.family, want.family) << i;
    EXPECT_EQ(entry.given, want.given) << i;
    EXPECT_EQ(entry.club, want.club) << i;
    EXPECT_EQ(entry.nation, want.nation) << i;
    EXPECT_EQ(entry.licence, want.licence) << i;
    EXPECT_EQ(entry.gender, want.gender) << i;
    EXPECT_EQ(entry.rank, want.rank) << i;
  }
}

// Declared ISO-8859-1, with accents, character references, a Windows-1252 apostrophe, spaces
// around '=' in one tag and a single-quoted value that is not read.
TEST(RealEntryFiles, FieXmlListInLatin1) {
  const auto inspection = inspect("fie_tireurs_latin1.xml");
  EXPECT_EQ(inspection.format, EntryFormat::Xml);
  EXPECT_EQ(inspection.event, (XmlEvent{"epee", "women"}));
  expectEntries(inspection.entries,
                {
                    {"MÜLLER", "Zoë", "FC Tauberbischofsheim", "GER", "G-1234", "women", 3},
                    {"D'ALEMBERT", "Hélène", "Cercle d\u2019escrime de Paris", "FRA", "345678", "women", 12},
                    {"NÚÑEZ", "Inés", "Sala d&Armas", "ESP", "", "women", 40},
                    {"FRANÇOIS", "Anaïs", "ASPTT Lyon", "FRA", "", "women", std::nullopt},
                });
}

// The later Tireur tags of pools and bouts refer to the list; they add nobody.
TEST(RealEntryFiles, CompetitionFileGivesOnlyItsListOfFencers) {
  const auto inspection = inspect("fie_competition.xml");
  EXPECT_EQ(inspection.event, (XmlEvent{"sabre", "men"}));
  expectEntries(inspection.entries, {
                                        {"SZILÁGYI", "Áron", "Vasas", "HUN", "", "men", 1},
                                        {"OH", "Sanguk", "", "KOR", "", "men", 2},
                                        {"SAMELE", "Luigi", "Fiamme Gialle", "ITA", "", "men", 3},
                                    });
}

// The licence database's layout: marker, date line, then comma groups inside semicolon groups,
// in Windows-1252 without any declaration. Read by its separators it would be a comma file.
TEST(RealEntryFiles, FffListOfTheLicenceDatabase) {
  const auto inspection = inspect("fff_licence_database.fff");
  EXPECT_EQ(inspection.format, EntryFormat::Fff);
  EXPECT_FALSE(inspection.headed);
  EXPECT_EQ(inspection.rows.size(), 4u);
  expectEntries(inspectionEntries(inspection),
                {
                    {"DUPONT", "Jean", "CERCLE D'ESCRIME DE PARIS", "FRA", "123456", "men", 12},
                    {"LEFÈVRE", "Clémence", "ASPTT LYON", "FRA", "234567", "women", std::nullopt},
                    {"N'DIAYE", "Moussa", "SAINT-ÉTIENNE ESCRIME", "SEN", "345678", "men", 3},
                    {"GARÇON", "Léa-Marie", "BORDEAUX ÉTUDIANTS CLUB", "FRA", "456789", "women", std::nullopt},
                });
  // The page may reassign columns: the rows keep every value in its place.
  EXPECT_EQ(inspection.rows[0][2], "12/03/1995");
}

TEST(RealEntryFiles, TypedUtf8LinesWithPolishLetters) {
  const auto inspection = inspect("polish_utf8.csv");
  EXPECT_EQ(inspection.format, EntryFormat::Csv);
  EXPECT_FALSE(inspection.headed);
  expectEntries(inspectionEntries(inspection),
                {
                    {"Żółtowski", "Łukasz", "AZS AWF Kraków", "", "", "", 3},
                    {"GRZEŚKOWIAK", "Małgorzata", "KS Piast Gliwice", "", "", "", 12},
                    {"Wójcik-Świątek", "Zofia", "Szermierka Łódź, sekcja szabli", "", "", "", std::nullopt},
                    {"Pietrzyk", "Jerzy", "AZS Poznań", "", "", "", std::nullopt},
                });
}

TEST(RealEntryFiles, SpreadsheetCsvWithByteOrderMark) {
  const auto inspection = inspect("spreadsheet_bom.csv");
  EXPECT_EQ(inspection.format, EntryFormat::Csv);
  EXPECT_EQ(inspection.delimiter, ';');
  EXPECT_TRUE(inspection.headed);
  EXPECT_EQ(inspection.rows.front().front(), "Surname");
  expectEntries(inspectionEntries(inspection),
                {
                    {"Okafor", "Ada", "Salle Paul", "", "", "", 3},
                    {"de la Cruz", "María", "Club de esgrima \"La Espada\"; Madrid", "", "", "", std::nullopt},
                    {"MÜLLER", "Jörg", "Société d'escrime de Genève", "", "", "", 12},
                });
}

TEST(RealEntryFiles, BytesAreDecodedByTheirDeclarationOrMark) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  const std::vector<Case> cases{
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\xC9\xE8", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\u00C9\u00E8"},
      {"<?xml encoding = 'windows-1252'?>\x92\x8C\x80", "<?xml encoding = 'windows-1252'?>\u2019\u0152\u20AC"},
      {"<?xml encoding=\"latin1\"?>\x96", "<?xml encoding=\"latin1\"?>\u2013"},
      {"<?xml encoding=\"ISO-8859-2\"?>\xA3", "<?xml encoding=\"ISO-8859-2\"?>\u0141"},
      {"<?xml encoding=\"UTF-8\"?>\xC5\x81\xFF", "<?xml encoding=\"UTF-8\"?>\u0141\uFFFD"},
      {"<?xml encoding=\"no-such-thing\"?>\xC5\x81", "<?xml encoding=\"no-such-thing\"?>\u0141"},
      {"Z\xC3\xB3\xC5\x82ty", "Z\u00F3\u0142ty"},
      {"L\xE9" "a", "L\u00E9" "a"},  // not UTF-8 and nothing declared
      {"\xEF\xBB\xBF" "<?xml encoding=\"ISO-8859-1\"?>\xC3\xA9", "\uFEFF<?xml encoding=\"ISO-8859-1\"?>\u00E9"},
      {std::string("\xFF\xFE" "A\0\x41\x01", 6), "\uFEFFA\u0141"},
      // A declaration past the first 200 bytes is not looked for.
      {std::string(200, ' ') + "encoding=\"ISO-8859-2\"\xA3", std::string(200, ' ') + "encoding=\"ISO-8859-2\"\u00A3"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(decodeEntryBytes(bytes), text) << bytes;
  EXPECT_EQ(declaredEncoding("<?xml version=\"1.0\" encoding=\"\"?>"), std::nullopt);
}

}  // namespace
}  // namespace varnel::engine
