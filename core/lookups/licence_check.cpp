/*
 * Decides which entered fencers the membership records can be asked about, compares a fencer with
 * the member found under their licence, and gathers the findings into one report. licenceFindings
 * gives one fencer's findings, which the caller holds in a CheckedFencer. licenceReport counts
 * every checked fencer but lists only those with findings.
 */
#include "core/lookups/licence_check.h"

#include <algorithm>

#include "core/facts/unicode_text.h"

namespace varnel::lookups {
namespace {

using Json = nlohmann::ordered_json;

// The key by which names and clubs are compared: trimmed, lower case, runs of spaces as one.
std::string compared(std::string_view text) { return engine::normaliseClub(text); }

std::string rankOf(const engine::FencerRecord& fencer) {
  // The entered rank is formatted by the same rankText as the member's rank, so a number and the
  // same number as text compare equal.
  return fencer.rank ? rankText(Json(*fencer.rank)) : std::string();
}

}  // namespace

bool isCheckable(const engine::FencerRecord& fencer) {
  const auto licence = facts::trimmed(fencer.licence);
  // Unlike membershipLicenceIn, no GBR prefix is allowed here, and a single digit is enough.
  const bool digits = !licence.empty() && licence.size() <= 9 &&
                      std::ranges::all_of(licence, [](char character) { return character >= '0' && character <= '9'; });
  const auto nation = facts::upperCase(facts::trimmed(fencer.nation));
  return digits && (nation.empty() || nation == "GBR");
}

std::vector<Finding> licenceFindings(const engine::FencerRecord& fencer, const Membership& membership,
                                     std::string_view today) {
  // A look-up that was never asked is reported as a failed check too.
  if (membership.state != Membership::State::Answered) return {{"licence_check_failed", {}}};
  if (!membership.found()) return {{"licence_check_nobody", {}}};
  const auto& member = membership.member;
  std::vector<Finding> findings;
  const auto given = memberText(member, "given");
  const auto family = memberText(member, "family");
  const auto memberName = compared(given + " " + family);
  // A member with neither name gives an empty key and so never a name finding; an empty member
  // club below works the same way.
  if (!memberName.empty() && memberName != compared(fencer.given + " " + fencer.family))
    findings.push_back({"licence_check_name", {{"given", given}, {"family", family}}});
  const auto club = memberText(member, "club");
  if (!compared(club).empty() && compared(club) != compared(fencer.club))
    findings.push_back({"licence_check_club", {{"club", club}}});
  const auto rank = rankText(member.is_object() && member.contains("rank") ? member["rank"] : Json());
  // A differing member rank, or a member rank that the fencer lacks, gives licence_check_rank; a
  // fencer rank that the member lacks gives licence_check_unranked.
  if (rank != rankOf(fencer)) {
    if (rank.empty())
      findings.push_back({"licence_check_unranked", {}});
    else
      findings.push_back({"licence_check_rank", {{"rank", rank}}});
  }
  const auto expires = memberText(member, "expires");
  if (hasExpired(expires, today)) findings.push_back({"licence_check_expired", {{"expires", expires}}});
  return findings;
}

Json licenceReport(const std::vector<CheckedFencer>& checked) {
  Json disagreements = Json::array();
  for (const auto& fencer : checked) {
    if (fencer.findings.empty()) continue;
    Json findings = Json::array();
    for (const auto& finding : fencer.findings) {
      Json described{{"key", finding.key}};
      if (!finding.values.empty()) {
        Json values = Json::object();
        for (const auto& [name, value] : finding.values) values[name] = value;
        described["values"] = std::move(values);
      }
      findings.push_back(std::move(described));
    }
    disagreements.push_back(Json{{"fencer", fencer.id}, {"name", fencer.name}, {"findings", std::move(findings)}});
  }
  const auto asked = checked.size();
  // agree counts the fencers without findings: 10 asked with 3 disagreements gives 7.
  return Json{{"asked", asked}, {"agree", asked - disagreements.size()}, {"disagreements", std::move(disagreements)}};
}

}  // namespace varnel::lookups
