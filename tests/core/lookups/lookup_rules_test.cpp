// The look-ups' rules on their own: which searches ask the membership too, how a member merges
// into the results, what a licence check finds.
#include <gtest/gtest.h>

#include "core/lookups/fencer_search.h"
#include "core/lookups/licence_check.h"

namespace varnel::lookups {
namespace {

using Json = nlohmann::ordered_json;

TEST(LookupRules, OnlyALicenceNumberWithTheLookUpOfferedAndNoOtherCountryAsksTheMembership) {
  const struct {
    std::string text;
    std::string nation;
    bool bf;
    std::optional<std::string> asked;
  } cases[] = {
      {"GBR 12345", "GBR", true, "12345"}, {"gbr12345", "", true, "12345"}, {"  012 ", "", true, "012"},
      {"GBR   123456789", "gbr", true, "123456789"},
      {"GBR 12345", "FRA", true, std::nullopt},  // another country
      {"GBR 12345", "", false, std::nullopt},    // the event does not offer it
      {"12", "", true, std::nullopt},           {"1234567890", "", true, std::nullopt},
      {"12a45", "", true, std::nullopt},        {"FRA 12345", "", true, std::nullopt},
      {"GBR", "", true, std::nullopt},
  };
  for (const auto& [text, nation, bf, asked] : cases)
    EXPECT_EQ(membershipToAsk({text, nation, {}, bf}), asked) << text << " / " << nation;
  EXPECT_EQ(fencerSearchPath({"Ana B&nation=FRA#", "", {"foil", "women", "Under 14"}, true}),
            "/lookup/fencers?q=Ana%20B%26nation%3DFRA%23&nation=&weapon=foil&gender=women&category=Under%2014");
  EXPECT_EQ(membershipPath("0123", {"epee", "men", "Senior"}), "/lookup/bf/0123?weapon=epee&gender=men&category=Senior");
}

const Json services = Json::parse(R"({"fencers":[
  {"key":"FRA-1","name":"Anaïs DUPONT","nation":"FRA","licence":"12345"},
  {"key":"GBR12345","name":"Ana B","club":"Old club","competition":"Welsh Open","rank":7},
  {"name":"no key"}]})");
const Json member = Json::parse(R"({"member":{"given":"Ana","family":"Núñez","club":"","licence":"12345",
                                     "rank":null,"expires":"2026-03-01"}})");

TEST(LookupRules, AMemberFoundIsMergedFirstWithTheResultOfTheirLicenceOrKey) {
  // The first result holding the licence is taken: here FRA-1, whose licence matches.
  const auto merged = searchAnswer(services, Membership::fromAnswer(member), "12345", "2026-03-02");
  EXPECT_EQ(merged["problem"], nullptr);
  ASSERT_EQ(merged["fencers"].size(), 2u);  // the keyless entry is left out
  EXPECT_EQ(merged["fencers"][0], Json::parse(R"({"key":"FRA-1","name":"Ana NÚÑEZ","given":"Ana","family":"Núñez",
      "club":"","nation":"FRA","licence":"12345","competition":"","rank":null,
      "member":{"rank":null,"expires":"2026-03-01","expired":true}})"));
  EXPECT_EQ(merged["fencers"][1]["key"], "GBR12345");

  // Matched by key alone, the club and competition come from the result; a member with no
  // nation anywhere is GBR.
  const auto byKey = searchAnswer(Json::parse(R"({"fencers":[{"key":"GBR777","name":"X","club":"Truro","competition":"Open"}]})"),
                                  Membership::fromAnswer(Json::parse(R"({"member":{"given":"Zoë","family":"quinn","rank":3}})")),
                                  "777", "2026-03-01");
  EXPECT_EQ(byKey["fencers"], Json::parse(R"([{"key":"GBR777","name":"Zoë QUINN","given":"Zoë","family":"quinn",
      "club":"Truro","nation":"GBR","licence":"777","competition":"Open","rank":3,
      "member":{"rank":3,"expires":null,"expired":false}}])"));
}

TEST(LookupRules, FailuresAreToldApartByWhetherTheMembershipWasAskedAndWhatCame) {
  const struct {
    std::optional<Json> fencers;
    Membership membership;
    Json problem;
    bool bfFailed;
    std::size_t found;
  } cases[] = {
      {std::nullopt, Membership::notAsked(), "search_failed", false, 0},
      {std::nullopt, Membership::failed(), "bf_unreachable", false, 0},
      {std::nullopt, Membership::fromAnswer(Json::parse(R"({"member":null})")), "search_failed", false, 0},
      {std::nullopt, Membership::fromAnswer(member), nullptr, false, 1},  // the member is a result
      {Json::parse(R"({"fencers":"none"})"), Membership::notAsked(), "search_failed", false, 0},
      {services, Membership::failed(), nullptr, true, 2},
      {services, Membership::fromAnswer(Json::parse(R"({"member":[]})")), nullptr, true, 2},  // a wrong shape failed
      {Json::parse(R"({"fencers":[]})"), Membership::notAsked(), nullptr, false, 0},
  };
  for (const auto& [fencers, membership, problem, bfFailed, found] : cases) {
    const auto answer = searchAnswer(fencers, membership, "12345", "2026-03-01");
    EXPECT_EQ(answer["problem"], problem) << answer.dump();
    EXPECT_EQ(answer["bfFailed"], bfFailed) << answer.dump();
    EXPECT_EQ(answer["fencers"].size(), found) << answer.dump();
  }
}

TEST(LookupRules, ALicenceCheckFindsEachDifferenceInOrder) {
  engine::FencerRecord fencer;
  fencer.given = "Zoe";
  fencer.family = "Quinn";
  fencer.club = "Truro";
  fencer.licence = "200111";
  fencer.rank = 4;
  const auto answered = [](const char* text) { return Membership::fromAnswer(Json::parse(text)); };
  const std::string today = "2026-03-01";
  const struct {
    const char* label;
    Membership membership;
    std::vector<Finding> findings;
  } cases[] = {
      {"all differ", answered(R"({"member":{"given":"Zoë","family":"Quinn","club":"Truro Fencing","rank":null,"expires":"2026-02-28"}})"),
       {{"licence_check_name", {{"given", "Zoë"}, {"family", "Quinn"}}},
        {"licence_check_club", {{"club", "Truro Fencing"}}},
        {"licence_check_unranked", {}},
        {"licence_check_expired", {{"expires", "2026-02-28"}}}}},
      {"the same but for case, spaces and a rank given as text",
       answered(R"({"member":{"given":" zoe ","family":"QUINN","club":"  truro ","rank":"4","expires":"2026-03-01"}})"), {}},
      {"no club and no expiry say nothing", answered(R"({"member":{"given":"Zoe","family":"Quinn","rank":4}})"), {}},
      {"another rank", answered(R"({"member":{"given":"Zoe","family":"Quinn","rank":12}})"),
       {{"licence_check_rank", {{"rank", "12"}}}}},
      {"nobody", answered(R"({"member":null})"), {{"licence_check_nobody", {}}}},
      {"failed", Membership::failed(), {{"licence_check_failed", {}}}},
  };
  for (const auto& [label, membership, findings] : cases)
    EXPECT_EQ(licenceFindings(fencer, membership, today), findings) << label;

  engine::FencerRecord unranked = fencer;
  unranked.rank.reset();
  EXPECT_EQ(licenceFindings(unranked, answered(R"({"member":{"given":"Zoe","family":"Quinn","rank":null}})"), today),
            std::vector<Finding>{});
  EXPECT_EQ(licenceFindings(unranked, answered(R"({"member":{"given":"Zoe","family":"Quinn","rank":2}})"), today),
            (std::vector<Finding>{{"licence_check_rank", {{"rank", "2"}}}}));
}

TEST(LookupRules, OnlyLicencesOfOneToNineDigitsOfNoOtherCountryAreChecked) {
  const struct {
    std::string licence;
    std::string nation;
    bool checked;
  } cases[] = {{"1", "", true},          {"123456789", "GBR", true}, {" 42 ", "", true},
               {"1234567890", "", false}, {"", "", false},         {"12-34", "", false},
               {"42", "FRA", false}};
  for (const auto& [licence, nation, checked] : cases) {
    engine::FencerRecord fencer;
    fencer.licence = licence;
    fencer.nation = nation;
    EXPECT_EQ(isCheckable(fencer), checked) << licence << " " << nation;
  }
  const auto report = licenceReport({{"a", "Ana", {}}, {"b", "Bo", {{"licence_check_nobody", {}}}}});
  EXPECT_EQ(report, Json::parse(R"({"asked":2,"agree":1,"disagreements":[
      {"fencer":"b","name":"Bo","findings":[{"key":"licence_check_nobody"}]}]})"));
}

}  // namespace
}  // namespace varnel::lookups
