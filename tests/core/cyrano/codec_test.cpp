// Reading and writing datagram texts: the piste key, parseCyrano, formatCyrano.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "core/cyrano/format.h"
#include "core/cyrano/parse.h"
#include "core/cyrano/piste_key.h"

namespace varnel::cyrano {
namespace {

TEST(CyranoPisteKey, is_the_trimmed_fourth_piece_or_nothing) {
  struct Case {
    std::string_view text;
    std::optional<std::string> piste;
  };
  const Case cases[] = {
      {"|EFP1|INFO|RED|x|y%|a|%|b|%|", "RED"},
      {"|EFP1|INFO|  B  |x", "B"},
      {"|EFP1|HELLO|3|", "3"},
      {"|EFP1|INFO|3", "3"},                  // last piece without a closing bar
      {"a|b|c|d", "d"},                       // not Cyrano, but names a piste
      {"|EFP1|INFO|\tPiste 2\r\n|", "Piste 2"},  // inner spaces stay
      {"|EFP1|INFO|\u00A0Bleu\u0085|", "Bleu"},   // white space from the upper half of Latin-1
      {"|EFP1|INFO||x", std::nullopt},
      {"|EFP1|INFO| \t |x", std::nullopt},
      {"|EFP1|INFO", std::nullopt},
      {"EFP1|INFO|3", std::nullopt},          // without the leading bar the piste is the fourth piece
      {"", std::nullopt},
      {"|EFP1%|INFO|3|", "3"},                // "%" does not matter to the host
  };
  for (const Case& each : cases) EXPECT_EQ(pisteKey(each.text), each.piste) << each.text;
}

TEST(CyranoParse, reads_head_and_both_fencers_by_position) {
  const auto message = parseCyrano(
      " |EFP1.1|INFO|3|5f0c2a9e|1|2|5|1|14:02|2:59|I|E|L|H|r1|Martin|FRA|%|"
      "a1b2c3d4| Dupont J |FRA|5|V|1|0|1|0|0|0|2|%|9f8e7d6c|PEREZ|ESP|3|D|0|1|0|1|0|0|0|%|\r\n");
  ASSERT_TRUE(message);
  EXPECT_EQ(message->protocol, "EFP1.1");
  EXPECT_EQ(message->command, "INFO");
  EXPECT_EQ(message->piste, "3");
  EXPECT_EQ(message->compe, "5f0c2a9e");
  EXPECT_EQ(message->match, "5");
  EXPECT_EQ(message->stopwatch, "2:59");
  EXPECT_EQ(message->priority, "L");
  EXPECT_EQ(message->state, "H");
  EXPECT_EQ(message->refNat, "FRA");
  EXPECT_EQ(message->right.name, "Dupont J");
  EXPECT_EQ(message->right.score, "5");
  EXPECT_EQ(message->right.pcard, "2");
  EXPECT_EQ(message->left.id, "9f8e7d6c");
  EXPECT_EQ(message->left.red, "1");
  EXPECT_EQ(message->left.white, "1");
}

TEST(CyranoParse, fills_what_is_missing_and_ignores_what_is_beyond) {
  auto message = parseCyrano("|EFP1.1|INFO|3|");
  ASSERT_TRUE(message);
  EXPECT_EQ(*message, (CyranoMessage{.protocol = "EFP1.1", .command = "INFO", .piste = "3"}));

  // Without outer bars, with surplus values and a fourth part.
  message = parseCyrano("EFP1|NEXT|3|c|1|2|3|4|5|6|7|8|9|10|11|12|13|14|15%a|b|c|d|e|f|g|h|i|j|k|l|m%%extra");
  ASSERT_TRUE(message);
  EXPECT_EQ(message->refNat, "13");
  EXPECT_EQ(message->right.pcard, "l");
  EXPECT_EQ(message->left, CyranoFencer{});
}

TEST(CyranoParse, refuses_unknown_protocols_and_empty_commands) {
  for (std::string_view text : {"|EFP2|INFO|3|", "|efp1|INFO|3|", "|EFP1||3|", "| EFP1 x|INFO|3|", "", "%%",
                                "|EFP1.10|INFO|3|", "INFO|EFP1|3"}) {
    EXPECT_FALSE(parseCyrano(text)) << text;
  }
  // The protocol field is trimmed like every value before it is compared.
  EXPECT_TRUE(parseCyrano("| EFP1 |INFO|3|"));
}

TEST(CyranoFormat, writes_the_fixed_answers) {
  auto answer = [](std::string_view command) {
    return formatCyrano({.protocol = "EFP1", .command = std::string(command), .piste = "3"});
  };
  EXPECT_EQ(helloMessage("3"), "|EFP1|HELLO|3||%|");
  EXPECT_EQ(helloMessage("3", "EFP1.1"), "|EFP1.1|HELLO|3||%|");
  EXPECT_EQ(answer("ACK"), "|EFP1|ACK|3||%|");
  EXPECT_EQ(answer("NAK"), "|EFP1|NAK|3||%|");
  EXPECT_EQ(answer("DISP"), "|EFP1|DISP|3||%|");
  EXPECT_EQ(formatCyrano({}), "|||||%|");
}

TEST(CyranoFormat, writes_a_bout_to_display) {
  CyranoMessage bout{.protocol = "EFP1", .command = "DISP", .piste = "3", .compe = "5f0c2a9e", .phase = "1",
                     .poultab = "2", .match = "5", .type = "I", .weapon = "E", .priority = "N", .refName = "Martin"};
  bout.right = {.id = "a1b2c3d4", .name = "E. DURAND", .nation = "FRA", .status = "U"};
  bout.left = {.id = "9f8e7d6c", .name = "A. PEREZ", .nation = "ESP", .status = "U"};
  EXPECT_EQ(formatCyrano(bout),
            "|EFP1|DISP|3|5f0c2a9e|1|2|5||||I|E|N|||Martin|%|a1b2c3d4|E. DURAND|FRA||U|%|"
            "9f8e7d6c|A. PEREZ|ESP||U|%|");
}

TEST(CyranoFormat, keeps_an_empty_right_part_before_a_left_fencer) {
  CyranoMessage message{.protocol = "EFP1", .command = "INFO", .piste = "3", .compe = "c"};
  message.left.name = "PEREZ";
  EXPECT_EQ(formatCyrano(message), "|EFP1|INFO|3|c|%||%||PEREZ|%|");
  message.left = {};
  message.right.pcard = "1";
  EXPECT_EQ(formatCyrano(message), "|EFP1|INFO|3|c|%||||||||||||1|%|");
}

TEST(CyranoFormat, cleans_and_cuts_values) {
  struct Case {
    std::string_view value;
    std::size_t maxLength;
    std::string_view cleaned;
  };
  const Case cases[] = {
      {"A|B%C", 20, "A B C"},
      {"line\r\nbreak", 20, "line  break"},
      {"Abcdefghijklmnopqrstuvwxy", 20, "Abcdefghijklmnopqrst"},
      {"1234", 3, "123"},
      {"Łódź-Élodie", 4, "Łódź"},      // cut in characters, not bytes
      {"ab😀", 3, "ab"},                // the pair would not fit whole, so it is left out
      {"ab😀c", 4, "ab😀"},             // a supplementary character counts two
      {"a\xFF" "b", 20, "a\uFFFDb"},   // ill-formed input leaves well-formed
      {"", 8, ""},
  };
  for (const Case& each : cases) {
    EXPECT_EQ(cleanValue(each.value, each.maxLength), each.cleaned) << each.value;
  }

  CyranoMessage message{.protocol = "EFP1", .command = "INFO", .piste = "3", .match = "1234",
                        .refName = "A|B%C"};
  EXPECT_EQ(formatCyrano(message), "|EFP1|INFO|3||||123|||||||||A B C|%|");
}

}  // namespace
}  // namespace varnel::cyrano
