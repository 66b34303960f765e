#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "core/cyrano/tableau_poultab.h"
#include "core/cyrano/vocabulary.h"

namespace varnel::cyrano {
namespace {

TEST(CyranoVocabulary, flags_are_off_only_when_empty_zero_or_n) {
  for (std::string_view off : {"", "0", "N", "n"}) EXPECT_FALSE(flagOn(off)) << off;
  for (std::string_view on : {"1", "Y", "y", "x", " "}) EXPECT_TRUE(flagOn(on)) << on;
}

TEST(CyranoVocabulary, penalty_cards_read_digits_and_letters_in_either_case) {
  struct Case {
    std::string_view pcard;
    PenaltyCard card;
    std::string_view label;
  };
  const Case cases[] = {
      {"", PenaltyCard::None, ""},       {"0", PenaltyCard::None, ""},     {"X", PenaltyCard::None, ""},
      {"1", PenaltyCard::Yellow, "P-Y"}, {"y", PenaltyCard::Yellow, "P-Y"}, {"Y", PenaltyCard::Yellow, "P-Y"},
      {"2", PenaltyCard::Red, "P-R"},    {"r", PenaltyCard::Red, "P-R"},    {"3", PenaltyCard::Black, "P-B"},
      {"B", PenaltyCard::Black, "P-B"},  {"4", PenaltyCard::None, ""},
  };
  for (const Case& each : cases) {
    EXPECT_EQ(pcardOf(each.pcard), each.card) << each.pcard;
    EXPECT_EQ(pcardLabel(pcardOf(each.pcard)), each.label) << each.pcard;
  }
}

TEST(CyranoVocabulary, machine_states_name_their_message_keys) {
  EXPECT_EQ(stateMessageKey("F"), "fencing_be3454");
  EXPECT_EQ(stateMessageKey("H"), "machine_halt");
  EXPECT_EQ(stateMessageKey("P"), "machine_pause");
  EXPECT_EQ(stateMessageKey("E"), "machine_ending");
  EXPECT_EQ(stateMessageKey("W"), "machine_waiting");
  for (std::string_view other : {"", "f", "X", "FF"}) EXPECT_EQ(stateMessageKey(other), std::nullopt) << other;
}

TEST(CyranoVocabulary, tableau_bout_keys_give_machine_codes) {
  struct Case {
    std::string_view key;
    std::optional<std::string> poultab;
  };
  const Case cases[] = {
      {"32/5", "A32"},     {"2/1", "A2"},     {"3/1", "3"},          {"r/1/3", "R1"},
      {"f/8/2", "F8"},     {"p/5-8/4/1", "P5-8"}, {"p/9-16/8/3", "P9-16"},
      {"", std::nullopt},  {"32", std::nullopt},  {"32/", std::nullopt}, {"x/1", std::nullopt},
      {"r/1", std::nullopt}, {"p/5/4/1", std::nullopt}, {"p/5-8/4", std::nullopt}, {"q/8/2", std::nullopt},
  };
  for (const Case& each : cases) EXPECT_EQ(tableauPoultab(each.key), each.poultab) << each.key;
}

}  // namespace
}  // namespace varnel::cyrano
