#pragma once
// The check of an event's entered licences against the federation's membership records: who is
// checked, what each look-up finds, and the report. Findings are message descriptors (a
// catalogue key and its values) that the page words in its language.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/engine/fencers/fencer_record.h"
#include "core/lookups/membership.h"

namespace varnel::lookups {

struct Finding {
  std::string key;
  std::map<std::string, std::string> values;
  bool operator==(const Finding&) const = default;
};

// A fencer with a licence of 1 to 9 digits and no nation or GBR: the records can know them.
bool isCheckable(const engine::FencerRecord& fencer);

// In order: the member's name differs (licence_check_name {given, family}), their club differs
// (licence_check_club {club}), their ranking differs (licence_check_rank {rank}, or
// licence_check_unranked when they have none), their membership has run out by `today`
// (licence_check_expired {expires}). Names and clubs are compared trimmed, in lower case, with
// runs of spaces as one. Nobody with the licence: licence_check_nobody alone; a look-up that
// failed: licence_check_failed alone.
std::vector<Finding> licenceFindings(const engine::FencerRecord& fencer, const Membership& membership,
                                     std::string_view today);

struct CheckedFencer {
  std::string id;
  std::string name;  // as listed
  std::vector<Finding> findings;
};

// {asked, agree, disagreements: [{fencer, name, findings: [{key, values?}...]}...]}
nlohmann::ordered_json licenceReport(const std::vector<CheckedFencer>& checked);

}  // namespace varnel::lookups
