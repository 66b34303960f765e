#pragma once
// The find-a-fencer box's search: the look-ups it asks, and one answer made of theirs.
//
// A search always asks /lookup/fencers. It also asks the federation's membership by licence when
// the event offers that look-up (`bf`), the country is any or GBR, and the text is a licence
// number: "GBR" and spaces if any, then 3 to 9 digits, in any case. The member found is merged
// into the results and put first.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/lookups/membership.h"

namespace varnel::lookups {

// Who the look-ups are for: every look-up carries the event's weapon, gender and category.
struct EventKind {
  std::string weapon;
  std::string gender;
  std::string category;
};

struct FencerSearch {
  std::string text;
  std::string nation;  // a code, or empty for any country
  EventKind event;
  bool bf = false;  // the event offers the membership look-up
};

// The licence digits of a text that is a licence number: membershipLicenceIn(" gbr 012345 ")
// == "012345"; "GBR12", "12345678901" and "12a45" are none.
std::optional<std::string> membershipLicenceIn(std::string_view text);

// The licence whose membership the search also asks for, or nothing.
std::optional<std::string> membershipToAsk(const FencerSearch& search);

// The service paths, with their query texts encoded:
//   /lookup/fencers?q=…&nation=…&weapon=…&gender=…&category=…
//   /lookup/bf/{licence}?weapon=…&gender=…&category=…
std::string fencerSearchPath(const FencerSearch& search);
std::string membershipPath(std::string_view licence, const EventKind& event);
//   /lookup/ranking/{source}?weapon=…&gender=…&category=…
std::string rankingPath(std::string_view source, const EventKind& event);

// One ranking's answer for the page: {ranking: null or {name, standings: [{name, club, rank}]},
// failed}. Nothing (the request failed) gives failed; standings without a name or a rank above 0
// are left out.
nlohmann::ordered_json rankingAnswer(const std::optional<nlohmann::ordered_json>& answer);

// The answer of one search, from the fencer search's answer (nothing when it failed, or was not
// {fencers: [...]}) and the membership look-up, with `today` (ISO date) telling what has expired:
//   {fencers: [{key, name, given?, family?, club, nation, licence, competition, rank,
//               member: {rank, expires, expired} or null}...],
//    problem: "bf_unreachable" | "search_failed" | null, bfFailed}
// `asked` is the licence the membership look-up was asked with.
nlohmann::ordered_json searchAnswer(const std::optional<nlohmann::ordered_json>& fencers, const Membership& membership,
                                    std::string_view asked, std::string_view today);

}  // namespace varnel::lookups
