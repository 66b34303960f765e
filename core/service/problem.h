#pragma once
// Why a form was refused, as a message key and its parameters; each service words it in the
// language of the page that asked.

#include <string_view>

#include <nlohmann/json.hpp>

namespace varnel::service {

struct Problem {
  std::string_view key;
  nlohmann::json params = nlohmann::json();  // null: the message has no placeholders
};

// The messages of the refusals, by what went wrong.
namespace problems {
inline constexpr std::string_view competitionName = "give_the_competition_50990a";
inline constexpr std::string_view venueTooLong = "keep_the_venue_a402ea";
inline constexpr std::string_view startDay = "choose_the_day_d5a07f";
inline constexpr std::string_view dayGone = "that_day_has_34b035";
inline constexpr std::string_view signInNeeded = "sign_in_needed";
inline constexpr std::string_view weaponAndGender = "choose_a_weapon_37bba1";
inline constexpr std::string_view ageCategory = "give_the_age_cb7201";
inline constexpr std::string_view alreadyHasEvent = "already_has_event";  // {event}: its title
inline constexpr std::string_view pistesNeedVenue = "pistes_need_venue";
inline constexpr std::string_view notSure = "tick_the_box_242ca2";
inline constexpr std::string_view venueName = "venue_name_required";
inline constexpr std::string_view venueNameTaken = "venue_name_taken";
inline constexpr std::string_view screensLimit = "venue_screens_limit";
inline constexpr std::string_view screenName = "venue_screen_name_required";
inline constexpr std::string_view notFound = "not_found_e3ebaa";
inline constexpr std::string_view pisteRange = "pistes_range_refused";         // {from}, {to}, {count}
inline constexpr std::string_view pisteNameLength = "pistes_name_too_long";    // {count}
inline constexpr std::string_view pistesCount = "pistes_too_many";             // {count}
inline constexpr std::string_view screenNameTaken = "venue_screen_name_taken";  // {name}
inline constexpr std::string_view screenPistes = "venue_screen_pistes_unknown"; // {pistes}
inline constexpr std::string_view dateTooLate = "competition_ends_too_late";
}  // namespace problems

}  // namespace varnel::service
