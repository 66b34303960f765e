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
  const auto made = newScreen({{"name", "  Wall TV 1 "}, {"pistes", "1-3"}, {"mirror", "yes"}}, 0,
                              "a1b2c3d4-0000-4000-8000-000000000000");
  ASSERT_TRUE(std::holds_alternative<Screen>(made));
  EXPECT_EQ(std::get<Screen>(made), (Screen{"a1b2c3d4", "Wall TV 1", {"1", "2", "3"}, Mirror::Yes}));
  EXPECT_EQ(screenRecord(std::get<Screen>(made)).dump(),
            R"({"id":"a1b2c3d4","name":"Wall TV 1","pistes":["1","2","3"],"mirror":true})");

  const auto plain = std::get<Screen>(newScreen({{"name", "TV"}, {"mirror", "on"}}, 19, "a1b2c3d4-0000"));
  EXPECT_EQ(screenRecord(plain).dump(), R"({"id":"a1b2c3d4","name":"TV","pistes":[]})");  // no mirror field

  EXPECT_EQ(std::get<Problem>(newScreen({{"name", "TV"}}, 20, "a1b2c3d4")).key, problems::screensLimit);
  EXPECT_EQ(std::get<Problem>(newScreen({{"name", " \n "}}, 0, "a1b2c3d4")).key, problems::screenName);

  // Cut to 80 characters without splitting the fencer emoji at the edge.
  const std::string longName = std::string(79, 'n') + "\U0001F93A";
  EXPECT_EQ(std::get<Screen>(newScreen({{"name", longName}}, 0, "a1b2c3d4")).name, std::string(79, 'n'));
}

}  // namespace
}  // namespace varnel::service
