// Hall screens: the query of a screen's address, and screens made from the add form.

#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "core/service/screens.h"

namespace varnel::service {
namespace {

TEST(ScreenQuery, ParametersOfTheAddress) {
  const struct {
    std::vector<std::string> pistes;
    Mirror mirror;
    Kiosk kiosk;
    const char* query;
  } cases[] = {
      {{"1", "2", "3", "4"}, Mirror::Yes, Kiosk::Yes, "?pistes=1%2C2%2C3%2C4&mirror=1&kiosk=1"},
      {{"Final"}, Mirror::No, Kiosk::No, "?pistes=Final"},
      {{"Piste Rouge", "É&=?"}, Mirror::No, Kiosk::No, "?pistes=Piste+Rouge%2C%C3%89%26%3D%3F"},
      {{}, Mirror::Yes, Kiosk::No, "?mirror=1"},
      {{}, Mirror::No, Kiosk::Yes, "?kiosk=1"},
      {{}, Mirror::No, Kiosk::No, ""},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(screenQuery(Screen{"a1b2c3d4", "TV", row.pistes, row.mirror}, row.kiosk), row.query);
  }
}

TEST(ScreenQuery, NewScreenFromTheForm) {
  const ScreenVenue hall{{"1", "2", "3", "Final"}, {}};
  const auto made = newScreen({{"name", "  Wall TV 1 "}, {"pistes", "1-3"}, {"mirror", "yes"}}, hall,
                              "a1b2c3d4-0000-4000-8000-000000000000");
  ASSERT_TRUE(std::holds_alternative<Screen>(made));
  EXPECT_EQ(std::get<Screen>(made), (Screen{"a1b2c3d4", "Wall TV 1", {"1", "2", "3"}, Mirror::Yes}));
  EXPECT_EQ(screenRecord(std::get<Screen>(made)).dump(),
            R"({"id":"a1b2c3d4","name":"Wall TV 1","pistes":["1","2","3"],"mirror":true})");

  const ScreenVenue nineteen{{}, std::vector<std::string>(19, "Other")};
  const auto plain = std::get<Screen>(newScreen({{"name", "TV"}, {"mirror", "on"}}, nineteen, "a1b2c3d4-0000"));
  EXPECT_EQ(screenRecord(plain).dump(), R"({"id":"a1b2c3d4","name":"TV","pistes":[]})");  // no mirror field

  const ScreenVenue twenty{{}, std::vector<std::string>(20, "Other")};
  EXPECT_EQ(std::get<Problem>(newScreen({{"name", "TV"}}, twenty, "a1b2c3d4")).key, problems::screensLimit);
  EXPECT_EQ(std::get<Problem>(newScreen({{"name", " \n "}}, hall, "a1b2c3d4")).key, problems::screenName);

  // Cut to 80 characters without splitting the fencer emoji at the edge.
  const std::string longName = std::string(79, 'n') + "\U0001F93A";
  EXPECT_EQ(std::get<Screen>(newScreen({{"name", longName}}, hall, "a1b2c3d4")).name, std::string(79, 'n'));
}

TEST(ScreenQuery, NewScreenMustDifferAndShowTheVenuesOwnPistes) {
  const ScreenVenue hall{{"1", "2", "3", "Final"}, {"Wall TV"}};
  const struct {
    Form form;
    std::string_view problem;  // empty: made
  } cases[] = {
      {{{"name", " WALL tv"}}, problems::screenNameTaken},
      {{{"name", "Side"}, {"pistes", "3-5"}}, problems::screenPistes},
      {{{"name", "Side"}, {"pistes", "9-2000"}}, problems::pisteRange},
      {{{"name", "Side"}, {"pistes", "final, 2"}}, ""},
      {{{"name", "Side"}}, ""},
  };
  for (const auto& row : cases) {
    const auto made = newScreen(row.form, hall, "a1b2c3d4");
    const auto* problem = std::get_if<Problem>(&made);
    EXPECT_EQ(problem ? problem->key : "", row.problem) << row.form.at("name");
  }
  const auto taken = std::get<Problem>(newScreen({{"name", "wall tv"}}, hall, "a1b2c3d4"));
  EXPECT_EQ(taken.params, (nlohmann::json{{"name", "Wall TV"}}));
  const auto unknown = std::get<Problem>(newScreen({{"name", "Side"}, {"pistes", "2-5, Red"}}, hall, "a1b2c3d4"));
  EXPECT_EQ(unknown.params, (nlohmann::json{{"pistes", "4, 5, Red"}}));
  // The venue's spelling is kept.
  EXPECT_EQ(std::get<Screen>(newScreen({{"name", "Side"}, {"pistes", "FINAL"}}, hall, "a1b2c3d4")).pistes,
            std::vector<std::string>{"Final"});
}

}  // namespace
}  // namespace varnel::service
