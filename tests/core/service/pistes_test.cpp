// Piste lists typed in a pistes box, and written back into one.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/service/pistes.h"

namespace varnel::service {
namespace {

using Names = std::vector<std::string>;

TEST(PisteLists, ParseRangesNamesAndDuplicates) {
  const struct {
    std::string typed;
    Names pistes;
  } cases[] = {
      {"1-4, A, a, 7\u20135", {"1", "2", "3", "4", "A", "7\u20135"}},  // backward range stays one name
      {"1-150", {"1-150"}},                                           // 100 or more apart
      {"3 \u2013 5", {"3", "4", "5"}},                                 // en dash and spaces
      {"007-009", {"7", "8", "9"}},                                   // written in decimal
      {"Final\nRed\r\nBlue,,  ", {"Final", "Red", "Blue"}},
      {" Red , RED, red ", {"Red"}},                                  // the first spelling stays
      {"1000-1002", {"1000-1002"}},                                   // four digits: a name
      {"5-5", {"5"}},
      {"", {}},
      {std::string(41, 'x'), {}},                                     // over 40 characters
      {std::string(40, 'x'), {std::string(40, 'x')}},
  };
  for (const auto& row : cases) EXPECT_EQ(parsePistes(row.typed), row.pistes) << row.typed;
}

// What the pistes editor refuses rather than let the box read something else.
TEST(PisteLists, ProblemsOfWhatIsTyped) {
  const std::string range{problems::pisteRange};
  const std::string name{problems::pisteNameLength};
  const std::string many{problems::pistesCount};
  const struct {
    std::string typed;
    std::string problem;  // empty: it reads as typed
  } cases[] = {
      {"9-2000", range},         {"1-150", range},       {"5-3", range},  {"0-2", range},
      {"7 \u2013 5, A", range}, {"1000-1002", range},   {"1-100", ""},   {"3-3", ""},
      {"Final, Red", ""},        {std::string(41, 'x'), name},            {std::string(40, 'x'), ""},
      {"1-100, A", many},        {"1-50, 51-100", ""},   {"", ""},        {"10-12 , Finals", ""},
  };
  for (const auto& row : cases) {
    const auto problem = pistesProblem(row.typed);
    EXPECT_EQ(problem ? std::string(problem->key) : "", row.problem) << row.typed;
  }
  EXPECT_EQ(pistesProblem("1-150")->params, (nlohmann::json{{"from", 1}, {"to", 999}, {"count", 100}}));
  // The list already held counts, and a name in it that reads like a range stops nothing.
  EXPECT_EQ(pistesProblem("A, B", "1-99")->key, problems::pistesCount);
  EXPECT_FALSE(pistesProblem("A", "1-98"));
  EXPECT_FALSE(pistesProblem("A", "7\u20135"));
}

TEST(PisteLists, ParseKeepsTheFirstHundred) {
  const Names pistes = parsePistes("A, 1-99, B, C");  // 1-99 is the widest range
  ASSERT_EQ(pistes.size(), 100u);
  EXPECT_EQ(pistes.front(), "A");
  EXPECT_EQ(pistes.back(), "99");
}

TEST(PisteLists, FormatWritesRunsOfThreeAsRanges) {
  const struct {
    Names pistes;
    std::string text;
  } cases[] = {
      {{"1", "2", "3", "5", "6", "A"}, "1-3, 5, 6, A"},
      {{"A", "7", "8", "9", "10", "B"}, "A, 7-10, B"},
      {{"01", "02", "03"}, "01, 02, 03"},  // "01-03" would read back as 1, 2, 3
      {{"3", "2", "1"}, "3, 2, 1"},
      {{}, ""},
  };
  for (const auto& row : cases) EXPECT_EQ(formatPistes(row.pistes), row.text);
}

TEST(PisteLists, FormattedListsReadBackUnchanged) {
  Names longRun;
  for (int number = 1; number <= 150; ++number) longRun.push_back(std::to_string(number));
  const Names lists[] = {
      {"1", "2", "3", "5", "6", "A", "7\u20135"},
      {"0", "1", "2", "998", "999"},
      {"01", "02", "03", "Final"},
  };
  for (const auto& pistes : lists) EXPECT_EQ(parsePistes(formatPistes(pistes)), pistes) << formatPistes(pistes);
  // A stored list longer than a range can say is written as ranges that each read back.
  EXPECT_EQ(formatPistes(longRun), "1-100, 101-150");
}

}  // namespace
}  // namespace varnel::service
