#pragma once
// A venue's name, country and pistes as the venue forms give them, and finding a venue by the
// name a competition gives as its venue.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/service/problem.h"
#include "core/service/service_request.h"

namespace varnel::service {

inline constexpr std::size_t longestVenueName = 200;

struct VenueDetails {
  std::string name;                    // trimmed
  std::optional<std::string> country;  // three capitals, or nothing
  std::vector<std::string> pistes;
};

struct VenueDetailsRead {
  VenueDetails details;
  std::optional<Problem> problem;
};

// Reads `name`, `country` and `pistes`, refusing a name that is empty or over 200 characters or
// that another of `venues` already has (ignoring case and surrounding spaces); the venue with
// `ownId` does not count, so a venue keeps its own name.
//   readVenueDetails({{"name", " City Hall "}, {"country", "fra"}}, venues).details.country == "FRA"
VenueDetailsRead readVenueDetails(const Form& form, const nlohmann::ordered_json& venues, std::string_view ownId = {});

// The country as typed, trimmed and in capitals, kept only when it is a three-letter code.
std::optional<std::string> readVenueCountry(std::string_view typed);

// The address word of a venue: slugify(name), or "venue" when that is empty.
std::string venueSlug(std::string_view name);

// {id, name, country, slug, pistes, screens: []}
nlohmann::ordered_json newVenueRecord(const VenueDetails& details, std::string_view id);

// {name, country, pistes}: what a refused new venue fills the form with again.
nlohmann::ordered_json venueDetailsJson(const VenueDetails& details);

// The first venue whose name, trimmed and in lower case, is `name` trimmed and in lower case;
// null when there is none or `name` is blank.
const nlohmann::ordered_json* findVenueByName(const nlohmann::ordered_json& venues, std::string_view name);
nlohmann::ordered_json* findVenueByName(nlohmann::ordered_json& venues, std::string_view name);

// The venue records (objects with an id) sorted by name for people of `locale` ("fr"):
// ignoring case and accents, venues of equal names in stored order.
std::vector<nlohmann::ordered_json> venuesByName(const nlohmann::ordered_json& venues, std::string_view locale);

}  // namespace varnel::service
