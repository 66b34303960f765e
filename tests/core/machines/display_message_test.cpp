// The "DISP" text a machine is sent, and the names it shows.

#include <gtest/gtest.h>

#include "core/machines/display_message.h"

namespace varnel::machines {
namespace {

engine::EventFencer fencer(std::string id, std::string given, std::string family, std::string name,
                           std::string nation) {
  engine::EventFencer fencer;
  fencer.id = std::move(id);
  fencer.given = std::move(given);
  fencer.family = std::move(family);
  fencer.name = std::move(name);
  fencer.nation = std::move(nation);
  return fencer;
}

MachineBout workedBout() {
  return {.compe = "5f0c2a9e",
          .phase = "1",
          .poultab = "2",
          .match = "5",
          .weapon = "E",
          .referee = "Martin",
          .right = fencer("a1b2c3d4e5", "Élodie", "Durand", "Élodie DURAND", "FRA"),
          .left = fencer("9f8e7d6c5b", "Ana", "Pérez", "Ana PÉREZ", "ESP"),
          .hits = std::nullopt,
          .winner = std::nullopt,
          .out = std::nullopt,
          .record = PoolRecording{"5f0c2a9e-x", "d1"}};
}

TEST(DisplayMessage, WorkedExampleAndItsVariants) {
  auto bout = workedBout();
  EXPECT_EQ(displayMessage("3", "EFP1", &bout),
            "|EFP1|DISP|3|5f0c2a9e|1|2|5||||I|E|N|||Martin|%|a1b2c3d4|E. DURAND|FRA||U|%|9f8e7d6c|A. PEREZ|ESP||U|%|");

  // Scored: the hits and who won; a referee invited by e-mail address is not shown.
  bout.hits = std::array{3, 5};
  bout.winner = MachineSide::Left;
  bout.referee = "martin@example.org";
  EXPECT_EQ(displayMessage("3", "EFP1.1", &bout),
            "|EFP1.1|DISP|3|5f0c2a9e|1|2|5||||I|E|N|%|a1b2c3d4|E. DURAND|FRA|3|D|%|9f8e7d6c|A. PEREZ|ESP|5|V|%|");

  EXPECT_EQ(displayMessage("3", "EFP1", nullptr), "|EFP1|DISP|3||%|");
}

TEST(DisplayMessage, MachineNamesLoseTheirAccents) {
  struct Case {
    engine::EventFencer fencer;
    std::string name;
  };
  const Case cases[] = {
      {fencer("x", "Élodie", "Durand", "", ""), "E. DURAND"},
      {fencer("x", "Øystein", "Strauß", "", ""), "Ø. STRAUSS"},  // Ø has no decomposition; ß upper-cases to SS
      {fencer("x", "  ", "Ñúñez", "ÑÚÑEZ", ""), "NUNEZ"},       // no given name: the display name
      {fencer("x", "Zoë", "", "Zoë", ""), "Zoe"},
      {fencer("x", "Łukasz", "Żółć", "", ""), "Ł. ZOŁC"},       // Ł is a letter of its own
  };
  for (const auto& test : cases) EXPECT_EQ(machineName(test.fencer), test.name) << test.name;

  // Cut to the field's 20 characters when the text is built.
  auto bout = workedBout();
  bout.right.given = "Anna";
  bout.right.family = "Vandenberghe-Oudekerke";
  EXPECT_NE(displayMessage("3", "EFP1", &bout).find("|A. VANDENBERGHE-OUDE|"), std::string::npos);
}

}  // namespace
}  // namespace varnel::machines
