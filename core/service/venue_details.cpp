#include "core/service/venue_details.h"

#include <algorithm>
#include <memory>
#include <utility>

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "core/facts/unicode_text.h"
#include "core/i18n/slug.h"
#include "core/service/pistes.h"
#include "core/service/stored_records.h"
#include "core/service/typed_text.h"

namespace varnel::service {

namespace {

bool nameTaken(const nlohmann::ordered_json& venues, std::string_view name, std::string_view ownId) {
  // Names are unique, but a damaged list may hold two alike: any holder but the venue itself counts.
  const std::string key = nameKey(name);
  return venues.is_array() && std::ranges::any_of(venues, [&](const nlohmann::ordered_json& venue) {
    return isRecord(venue) && textField(venue, "id") != ownId && nameKey(textField(venue, "name")) == key;
  });
}

icu::UnicodeString unicode(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
}

}  // namespace

std::optional<std::string> readVenueCountry(std::string_view typed) {
  std::string country = facts::upperCase(trimmed(typed));
  const bool code = country.size() == 3 && std::ranges::all_of(country, [](char letter) { return letter >= 'A' && letter <= 'Z'; });
  return code ? std::optional<std::string>(std::move(country)) : std::nullopt;
}

VenueDetailsRead readVenueDetails(const Form& form, const nlohmann::ordered_json& venues, std::string_view ownId) {
  VenueDetails details{trimmed(formText(form, "name")), readVenueCountry(formText(form, "country")),
                       parsePistes(formText(form, "pistes"))};
  std::optional<Problem> problem;
  const std::size_t length = typedLength(details.name);
  if (length == 0 || length > longestVenueName) {
    problem = Problem{problems::venueName};
  } else if (nameTaken(venues, details.name, ownId)) {
    problem = Problem{problems::venueNameTaken};
  }
  return {std::move(details), std::move(problem)};
}

std::string venueSlug(std::string_view name) {
  std::string slug = i18n::slugify(name);
  return slug.empty() ? "venue" : slug;
}

nlohmann::ordered_json newVenueRecord(const VenueDetails& details, std::string_view id) {
  nlohmann::ordered_json record;
  record["id"] = id;
  record["name"] = details.name;
  record["country"] = details.country ? nlohmann::ordered_json(*details.country) : nlohmann::ordered_json();
  record["slug"] = venueSlug(details.name);
  record["pistes"] = details.pistes;
  record["screens"] = nlohmann::ordered_json::array();
  return record;
}

nlohmann::ordered_json venueDetailsJson(const VenueDetails& details) {
  nlohmann::ordered_json json;
  json["name"] = details.name;
  json["country"] = details.country ? nlohmann::ordered_json(*details.country) : nlohmann::ordered_json();
  json["pistes"] = details.pistes;
  return json;
}

const nlohmann::ordered_json* findVenueByName(const nlohmann::ordered_json& venues, std::string_view name) {
  const std::string key = nameKey(name);
  if (key.empty() || !venues.is_array()) return nullptr;
  for (const auto& venue : venues) {
    if (isRecord(venue) && nameKey(textField(venue, "name")) == key) return &venue;
  }
  return nullptr;
}

nlohmann::ordered_json* findVenueByName(nlohmann::ordered_json& venues, std::string_view name) {
  return const_cast<nlohmann::ordered_json*>(findVenueByName(std::as_const(venues), name));
}

std::vector<nlohmann::ordered_json> venuesByName(const nlohmann::ordered_json& venues, std::string_view locale) {
  std::vector<nlohmann::ordered_json> sorted;
  if (venues.is_array()) {
    std::ranges::copy_if(venues, std::back_inserter(sorted), [](const auto& venue) { return isRecord(venue); });
  }
  UErrorCode status = U_ZERO_ERROR;
  const std::string tag(locale);
  std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale::forLanguageTag(tag, status), status));
  if (U_FAILURE(status) || !collator) {
    status = U_ZERO_ERROR;
    collator.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
  }
  if (!collator) return sorted;
  // Primary strength: "école" and "Ecole" sort as one name.
  collator->setStrength(icu::Collator::PRIMARY);
  std::vector<std::pair<icu::UnicodeString, std::size_t>> keys;
  for (std::size_t at = 0; at < sorted.size(); ++at) keys.emplace_back(unicode(textField(sorted[at], "name")), at);
  std::ranges::stable_sort(keys, [&](const auto& a, const auto& b) {
    UErrorCode compared = U_ZERO_ERROR;
    return collator->compare(a.first, b.first, compared) == UCOL_LESS;
  });
  std::vector<nlohmann::ordered_json> ordered;
  ordered.reserve(sorted.size());
  for (const auto& [name, at] : keys) ordered.push_back(std::move(sorted[at]));
  return ordered;
}

}  // namespace varnel::service
