/*
 * Checks the store's text cleaning at three levels: cleanText on raw strings, cleanValue on JSON
 * trees including member names, and cleanEntry on log entries. Each gives an empty result when
 * nothing changed, and the tests lean on that to show clean input, and an already cleaned entry,
 * are left alone.
 */
#include "host/store/text_cleaning.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace varnel::store {
namespace {

using nlohmann::json;
using namespace std::string_literals;

// The bytes put in place of each ill-formed subpart; the expected values are built from it so each
// case counts its replacements.
const std::string replacement = "\xEF\xBF\xBD";

TEST(StoreCleaning, removesNulsAndReplacesEachMaximalIllFormedSubpart) {
  struct Case {
    std::string input;
    std::optional<std::string> cleaned;  // nothing: already clean
  };
  // A cut sequence with a valid start becomes one replacement, while the overlong, surrogate and
  // above-range inputs give one per byte; NULs are dropped, not replaced. The block cases put the
  // fault just after the first eight bytes, at the sixteenth byte and at the eighth.
  const Case cases[] = {
      {"Épée 15–14 😀", std::nullopt},
      {"", std::nullopt},
      {"a\0b\0"s, "ab"},
      {"\0"s, ""},
      {"caf\xC3", "caf" + replacement},                                          // cut two-byte sequence
      {"\xED\xA0\x80x", replacement + replacement + replacement + "x"},          // an encoded surrogate
      {"\xF0\x9F\x98!", replacement + "!"},                                      // cut four-byte sequence
      {"\xC0\xAF", replacement + replacement},                                   // overlong "/"
      {"\xF4\x90\x80\x80", replacement + replacement + replacement + replacement},  // above U+10FFFF
      {"\xE2\x80\xA8\xFF\0"s, "\xE2\x80\xA8" + replacement},
      // Long plain runs are passed over in blocks: a fault in any block, at any place, is found.
      {"event/one/fencer/two", std::nullopt},
      {"0123456789abcdef", std::nullopt},
      {"01234567\0"s, "01234567"},
      {"0123456789abcde\0"s, "0123456789abcde"},
      {"01234567caf\xC3tail", "01234567caf" + replacement + "tail"},
      {"0123456\x80", "0123456" + replacement},
      {"01234567É89abcdefgh", std::nullopt},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(cleanText(test.input), test.cleaned) << testing::PrintToString(test.input);
  }
}

TEST(StoreCleaning, cleansNestedValuesAndMemberNamesAndTellsWhenNothingChanged) {
  const auto clean = json::parse(R"({"fencers": ["Ana", {"club": "Île"}], "hits": [5, 3], "out": null})");
  EXPECT_FALSE(cleanValue(clean).has_value());
  EXPECT_FALSE(cleanValue(json(3.5)).has_value());

  json dirty = {{"given\0"s, "Jo\0"s}, {"list", {"a", "b\xC3"}}, {"keep", 1}};
  const json expected = {{"given", "Jo"}, {"list", {"a", "b" + replacement}}, {"keep", 1}};
  EXPECT_EQ(cleanValue(dirty), expected);

  // Two names that become one: the name that was clean already keeps its member.
  const json colliding = {{"a", 1}, {"a\0"s, 2}};
  EXPECT_EQ(cleanValue(colliding), json({{"a", 1}}));
}

TEST(StoreCleaning, cleansAnEntrysKeyValueAndTimeButNeverItsIds) {
  const facts::LogEntry entry{"local.1a2b3c4d/0\0001"s, "event/E/fencer/f\0"s, "A\0"s, {"x\0"s}, "2025\0"s};
  const auto cleaned = cleanEntry(entry);
  ASSERT_TRUE(cleaned.has_value());
  EXPECT_EQ(cleaned->id, entry.id);
  EXPECT_EQ(cleaned->replaces, entry.replaces);
  EXPECT_EQ(cleaned->key, "event/E/fencer/f");
  EXPECT_EQ(cleaned->value, "A");
  EXPECT_EQ(cleaned->at, "2025");
  // The id still holds a NUL, so an empty result here shows ids are never looked at and a cleaned
  // entry needs nothing more.
  EXPECT_FALSE(cleanEntry(*cleaned).has_value());
}

}  // namespace
}  // namespace varnel::store
