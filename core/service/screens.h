#pragma once
// A venue's saved hall screens: each shows some of the venue's pistes (all when it names none),
// perhaps mirrored, at the venue's public hall address followed by its query.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/service/problem.h"
#include "core/service/service_request.h"

namespace varnel::service {

inline constexpr std::size_t mostScreens = 20;
inline constexpr std::size_t longestScreenName = 80;

enum class Mirror { No, Yes };
enum class Kiosk { No, Yes };

struct Screen {
  std::string id;  // the first 8 characters of a random UUID
  std::string name;
  std::vector<std::string> pistes;
  Mirror mirror = Mirror::No;

  bool operator==(const Screen&) const = default;
};

// A stored screen record; nothing when it is not an object with a text id.
std::optional<Screen> readScreen(const nlohmann::ordered_json& record);

// {id, name, pistes} and `mirror` true only for a mirrored screen.
nlohmann::ordered_json screenRecord(const Screen& screen);

// What a new screen is checked against: the venue's pistes and its saved screens' names.
struct ScreenVenue {
  std::vector<std::string> pistes;
  std::vector<std::string> screenNames;
};

// The screen the add form (`name`, `pistes`, `mirror` = yes) describes, or why there is none:
// twenty screens already, no name, a name another screen has (ignoring case), pistes the box
// cannot read as typed, or pistes the venue does not have. Its pistes keep the venue's spelling.
std::variant<Screen, Problem> newScreen(const Form& form, const ScreenVenue& venue, std::string_view randomUuid);

// The query to append to the hall address:
//   screenQuery({.pistes = {"1", "2"}, .mirror = Mirror::Yes}, Kiosk::Yes) == "?pistes=1%2C2&mirror=1&kiosk=1"
// Empty text when there is nothing to ask.
std::string screenQuery(const Screen& screen, Kiosk kiosk);

}  // namespace varnel::service
