#include <gtest/gtest.h>

#include "core/engine/fencers/fencers.h"

namespace varnel::facts {
void PrintTo(const SplitName& split, std::ostream* out) { *out << '{' << split.given << " | " << split.family << '}'; }
}  // namespace varnel::facts

namespace varnel::engine {
namespace {

TEST(FencerNames, SplitName) {
  const struct {
    const char* full;
    const char* given;
    const char* family;
  } cases[] = {
      {"DUPONT Jean-Pierre", "Jean-Pierre", "DUPONT"},
      {"Jean DUPONT", "Jean", "DUPONT"},
      {"  Jean \t DUPONT  ", "Jean", "DUPONT"},
      {"jean dupont", "jean", "dupont"},
      {"JEAN DUPONT", "JEAN", "DUPONT"},  // all in capitals: the last word is the family name
      {"Dr. Anna Maria Rossi", "Dr. Anna Maria", "Rossi"},
      {"dr MARTIN Paul", "dr Paul", "MARTIN"},
      {"Jan van der Berg", "Jan", "van der Berg"},
      {"Maria de la Cruz", "Maria", "de la Cruz"},
      {"Maria DE LA CRUZ", "Maria", "DE LA CRUZ"},
      {"van Dijk", "van", "Dijk"},
      {"Ali BIN Hassan", "Ali Hassan", "BIN"},
      {"Ahmed bin Rashid", "Ahmed", "bin Rashid"},
      {"Madonna", "", "Madonna"},
      {"", "", ""},
      {"Seán Ó BRIAIN", "Seán", "Ó BRIAIN"},  // the one-letter capital that counts as a family name
      {"Łukasz ŻÓŁKIEWSKI", "Łukasz", "ŻÓŁKIEWSKI"},
      {"Jean D DUPONT", "Jean D", "DUPONT"},  // a single capital letter is an initial
      {"Dr", "Dr", ""},
  };
  for (const auto& [full, given, family] : cases) {
    EXPECT_EQ(splitName(full), (SplitName{given, family})) << full;
  }
}

TEST(FencerNames, CapitaliseName) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"jean-pierre", "Jean-Pierre"},
      {"O'NEILL", "O'Neill"},
      {"o’brien", "O’Brien"},
      {"ÉLODIE", "Élodie"},
      {"McDonald", "McDonald"},
      {"de Vries", "de Vries"},
      {"A", "A"},  // upper case without two letters in a row stays
      {"J.P.", "J.P."},
      {"", ""},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(capitaliseName(text), expected) << text;
}

TEST(FencerNames, DisplayName) {
  const struct {
    const char* given;
    const char* family;
    const char* expected;
  } cases[] = {
      {"Jean-Pierre", "DUPONT", "Jean-Pierre DUPONT"},
      {"jean", "dupont", "Jean DUPONT"},
      {"O'NEILL", "Ryan", "O'Neill RYAN"},
      {"", "okafor", "Okafor"},
      {"", "McLean", "McLean"},
      {"", "OKAFOR", "OKAFOR"},
      {"- ", "van  der Berg", "van der Berg"},  // a given "name" without a letter is no given name
      {"élodie", "müller", "Élodie MÜLLER"},
      {"Anna", "", "Anna"},
      {"", "", ""},
  };
  for (const auto& [given, family, expected] : cases) {
    FencerRecord record;
    record.given = given;
    record.family = family;
    EXPECT_EQ(displayName(record), expected) << given << " / " << family;
  }
}

}  // namespace
}  // namespace varnel::engine
