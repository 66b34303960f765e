// The short codes of the FIE XML document and the rule that keeps e-mail referees off paper.

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "core/exports/fie_codes.h"

namespace varnel::exports {
namespace {

// A season runs September to August. A start in September or later gives year/year+1, and an
// earlier one gives (year-1)/year. Only zero-padded year-month-day dates that exist give a value,
// so 29 February passes in 2024 but not in 2025.
TEST(FieCodes, SeasonAndDateFollowTheStartDate) {
  struct Case {
    const char* starts;
    std::optional<std::string> season;
    std::optional<std::string> date;
  };
  const Case cases[] = {
      {"2025-09-13", "2025/2026", "13.09.2025"},  // September opens the season
      {"2026-03-01", "2025/2026", "01.03.2026"},
      {"2025-08-31", "2024/2025", "31.08.2025"},
      {"2026-01-01", "2025/2026", "01.01.2026"},
      {"2025-12-31", "2025/2026", "31.12.2025"},
      {"2024-02-29", "2023/2024", "29.02.2024"},
      {"2025-02-29", std::nullopt, std::nullopt},  // no such day
      {"2025-13-01", std::nullopt, std::nullopt},
      {"2025-9-13", std::nullopt, std::nullopt},
      {"13.09.2025", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(seasonOf(c.starts), c.season) << c.starts;
    EXPECT_EQ(dottedDate(c.starts), c.date) << c.starts;
  }
}

// An unknown weapon or gender gives an empty letter. An unknown category is returned unchanged,
// and matching is case-sensitive, so "senior" stays as it is.
TEST(FieCodes, LettersOfWeaponGenderAndCategory) {
  EXPECT_EQ(weaponLetter("foil"), "F");
  EXPECT_EQ(weaponLetter("epee"), "E");
  EXPECT_EQ(weaponLetter("sabre"), "S");
  EXPECT_EQ(weaponLetter("lance"), "");
  EXPECT_EQ(genderLetter("men"), "M");
  EXPECT_EQ(genderLetter("women"), "F");
  EXPECT_EQ(genderLetter("mixed"), "X");
  EXPECT_EQ(genderLetter(""), "");
  EXPECT_EQ(categoryCode("Senior"), "S");
  EXPECT_EQ(categoryCode("Junior"), "J");
  EXPECT_EQ(categoryCode("Cadet"), "C");
  EXPECT_EQ(categoryCode("Veteran"), "V");
  EXPECT_EQ(categoryCode("Under 14"), "Under 14");
  EXPECT_EQ(categoryCode("senior"), "senior");
}

// An address must be a single word with text on both sides of the @. Spaces around it are allowed,
// but spaces within it are not.
TEST(FieCodes, EmailAddressesAreOneWordWithTextAroundTheAt) {
  const std::pair<const char*, bool> cases[] = {
      {"ref@example.org", true},  {" ann.lee@club.co.uk ", true}, {"Anne MARTIN", false}, {"@home", false},
      {"anne@", false},           {"Anne @ piste 3", false},      {"", false},
  };
  for (const auto& [text, email] : cases) EXPECT_EQ(isEmailAddress(text), email) << text;
}

}  // namespace
}  // namespace varnel::exports
