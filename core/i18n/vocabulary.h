#pragma once
// Weapons, genders and age categories of an event, in English, and the English event title.

#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace varnel::i18n {

inline constexpr std::array<std::pair<std::string_view, std::string_view>, 3> weaponTexts{{
    {"foil", "Foil"}, {"epee", "Épée"}, {"sabre", "Sabre"}}};
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 3> genderTexts{{
    {"men", "Men’s"}, {"women", "Women’s"}, {"mixed", "Mixed"}}};
// In the order they are offered.
inline constexpr std::array<std::string_view, 9> categories{
    "Senior", "Under 10", "Under 12", "Under 14", "Under 16", "Cadet", "Junior", "Under 23", "Veteran"};

struct EventDetails {
  std::string weapon;
  std::string gender;
  std::string category;
};

// The English text of a weapon or gender value; an unknown value is its own text.
std::string_view weaponText(std::string_view weapon);
std::string_view genderText(std::string_view gender);

// englishTitle({"foil", "men", "Senior"}) == "Senior Men’s Foil".
std::string englishTitle(const EventDetails& event);

}  // namespace varnel::i18n
