// The results spreadsheet.

#include <string>

#include <gtest/gtest.h>

#include "core/exports/results_csv.h"

namespace varnel::exports {
namespace {

TEST(ResultsCsv, QuotesOnlyTheCellsThatNeedIt) {
  const std::pair<const char*, const char*> cases[] = {
      {"Salle Paul", "Salle Paul"},
      {"Salle Paul, Lyon", "\"Salle Paul, Lyon\""},
      {"The \"Blades\"", "\"The \"\"Blades\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"carriage\rreturn", "\"carriage\rreturn\""},
      {"semi;colon 'single'", "semi;colon 'single'"},
      {"", ""},
  };
  for (const auto& [cell, written] : cases) EXPECT_EQ(csvCell(cell), written) << cell;
}

engine::SeededFencer fencer(std::string given, std::string family, std::string club) {
  engine::SeededFencer fencer;
  fencer.given = std::move(given);
  fencer.family = std::move(family);
  fencer.club = std::move(club);
  fencer.nation = "GBR";
  return fencer;
}

TEST(ResultsCsv, PlacesThenUnplacedFencersEachRowEndedByCrLf) {
  engine::EventResults results;
  auto first = fencer("Ada", "Okafor", "Salle Paul, London");
  first.licence = "123";
  results.places = {{1, first, ""}, {2, fencer("Jean", "Dupont", "Bo"), ""}, {3, fencer("Li", "Wei", ""), "Withdrew"}};
  results.unplaced = {{fencer("Sam", "O'Neill", "X"), "Excluded"}};
  EXPECT_EQ(resultsCsv(results),
            "Place,Family name,Given name,Club,Nation,Licence,Note\r\n"
            "1,Okafor,Ada,\"Salle Paul, London\",GBR,123,\r\n"
            "2,Dupont,Jean,Bo,GBR,,\r\n"
            "3,Wei,Li,,GBR,,Withdrew\r\n"
            ",O'Neill,Sam,X,GBR,,Excluded\r\n");
  EXPECT_EQ(resultsCsv({}), "Place,Family name,Given name,Club,Nation,Licence,Note\r\n");
}

}  // namespace
}  // namespace varnel::exports
