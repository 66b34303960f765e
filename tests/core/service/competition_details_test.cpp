// Reading a competition's details form: days, country, and the first problem in order.

#include <string>

#include <gtest/gtest.h>

#include "core/i18n/translators.h"
#include "core/service/competition_details.h"

namespace varnel::service {
namespace {

Form detailsForm(std::string days = "1") {
  return {{"name", "Spring Open"}, {"venue", "City Hall"}, {"country", "FRA"}, {"starts", "2026-03-14"}, {"days", days}};
}

// The table pins how the days field is read against a start of 14 March, where the last day is
// start plus days minus one. Zero, empty, unreadable and negative values give a one-day event.
// Leading spaces, a plus sign and trailing text are read past, and fractions drop (2.9 is 2,
// ending 15 March). Values above 31 are held at 31, so 45 ends on 13 April. None of these cases is
// reported as a problem.
TEST(CompetitionDetails, DaysGiveTheLastDay) {
  const struct {
    const char* days;
    const char* ends;
  } cases[] = {
      {"0", "2026-03-14"},  {"", "2026-03-14"},    {"many", "2026-03-14"}, {"-3", "2026-03-14"},
      {"2", "2026-03-15"},  {" 3 days", "2026-03-16"}, {"2.9", "2026-03-15"}, {"+4", "2026-03-17"},
      {"45", "2026-04-13"}, {"99999999999999999999", "2026-04-13"},  // held at 31 days
      {"19", "2026-04-01"},                                          // across a month's end
  };
  for (const auto& row : cases) {
    const auto read = readCompetitionDetails(detailsForm(row.days), "2026-03-01");
    EXPECT_EQ(read.details.ends, row.ends) << row.days;
    EXPECT_FALSE(read.problem) << row.days;
  }
  // addDays follows leap years and year ends. A start that is not a real calendar day gives
  // nullopt rather than rolling into the next month.
  EXPECT_EQ(addDays("2028-02-28", 1), "2028-02-29");
  EXPECT_EQ(addDays("2026-12-31", 1), "2027-01-01");
  EXPECT_EQ(addDays("2026-02-30", 1), std::nullopt);
}

// Only a value that is three capitals after trimming survives. Lowercase is not raised to
// capitals; it ends as nullopt, the same as too long or empty.
TEST(CompetitionDetails, CountryIsKeptOnlyAsThreeCapitals) {
  const struct {
    const char* typed;
    std::optional<std::string> country;
  } cases[] = {{"FRA", "FRA"}, {" GBR ", "GBR"}, {"fra", std::nullopt}, {"FRAN", std::nullopt}, {"", std::nullopt}};
  for (const auto& row : cases) {
    Form form = detailsForm();
    form["country"] = row.typed;
    EXPECT_EQ(readCompetitionDetails(form, "2026-03-01").details.country, row.country) << row.typed;
  }
}

TEST(CompetitionDetails, FirstProblemInOrder) {
  const std::string emoji = "\U0001F93A";  // two UTF-16 units, as the form's limit counts them
  // Fifty of these emoji are 100 UTF-16 units, exactly the name limit, so they pass while one more
  // is refused. This shows the limit counts UTF-16 units: the same fifty take 200 bytes in UTF-8.
  std::string fifty;
  for (int count = 0; count < 50; ++count) fifty += emoji;
  const struct {
    const char* field;
    std::string value;
    const char* problem;  // English text; empty when accepted
  } cases[] = {
      {"name", "", "Give the competition a name, up to 100 letters."},
      {"name", "   ", "Give the competition a name, up to 100 letters."},
      {"name", std::string(101, 'n'), "Give the competition a name, up to 100 letters."},
      {"name", std::string(100, 'n'), ""},
      {"name", fifty, ""},
      {"name", fifty + emoji, "Give the competition a name, up to 100 letters."},
      {"venue", std::string(201, 'v'), "Keep the venue to 200 letters."},
      {"venue", "", ""},
      {"starts", "", "Choose the day it starts."},
      {"starts", "2026-02-30", "Choose the day it starts."},
      {"starts", "14/03/2026", "Choose the day it starts."},
      {"starts", "2026-02-28", "That day has gone. Check the date, and the year."},
      {"starts", "2026-03-01", ""},
  };
  // Problems come back as keys, so each is turned into its English text to compare with the table.
  // An empty expected text means no problem.
  const auto& english = i18n::translatorFor("en");
  for (const auto& row : cases) {
    Form form = detailsForm();
    form[row.field] = row.value;
    const auto read = readCompetitionDetails(form, "2026-03-01");
    EXPECT_EQ(read.problem ? english.t(read.problem->key) : "", row.problem) << row.field << "=" << row.value;
  }
  // A name problem is found before a date problem.
  const auto both = readCompetitionDetails({{"starts", "nope"}}, "2026-03-01");
  // This form has no name and an unreadable start, and only the name problem is returned.
  EXPECT_EQ(both.problem->key, problems::competitionName);
  EXPECT_EQ(both.details.ends, "nope");  // an unreadable start is its own end
}

// The last day must still be a date a field can hold: nothing after 9999-12-31.
TEST(CompetitionDetails, LastDayPastTheYear9999IsRefused) {
  // Thirty-one days from 9999-12-31 would end in the year 10000, so the form is refused. One day
  // ends on the start itself and is accepted. From 9999-12-01, 31 days ends exactly on 9999-12-31,
  // which is still allowed.
  Form form = detailsForm("31");
  form["starts"] = "9999-12-31";
  const auto read = readCompetitionDetails(form, "2026-03-01");
  ASSERT_TRUE(read.problem);
  EXPECT_EQ(i18n::translatorFor("en").t(read.problem->key), "The competition must end by 31 December 9999.");
  form["days"] = "1";
  EXPECT_FALSE(readCompetitionDetails(form, "2026-03-01").problem);
  form["starts"] = "9999-12-01";
  form["days"] = "31";
  EXPECT_FALSE(readCompetitionDetails(form, "2026-03-01").problem);
}

TEST(CompetitionDetails, DaysOfACompetitionReadBackItsDates) {
  // Days are counted with both ends included: 27 and 28 February plus 1 and 2 March 2026 make 4.
  // An unreadable end reads as "1". The count comes back as text for the form, and a read form
  // gives back the days it was filled with.
  EXPECT_EQ(competitionDays("2026-03-14", "2026-03-14"), "1");
  EXPECT_EQ(competitionDays("2026-02-27", "2026-03-02"), "4");
  EXPECT_EQ(competitionDays("2026-03-14", "soon"), "1");
  const auto read = readCompetitionDetails(detailsForm("12"), "2026-03-01");
  EXPECT_EQ(competitionDays(read.details.starts, read.details.ends), "12");
}

TEST(CompetitionDetails, EarliestStartOfAChange) {
  // The result is the earlier of the stored start and today. So a competition already running may
  // keep its own start, and an unreadable stored start falls back to today.
  EXPECT_EQ(earliestChangedStart("2026-03-03", "2026-03-10"), "2026-03-03");  // started last week
  EXPECT_EQ(earliestChangedStart("2026-03-20", "2026-03-10"), "2026-03-10");
  EXPECT_EQ(earliestChangedStart("garbage", "2026-03-10"), "2026-03-10");
}

}  // namespace
}  // namespace varnel::service
