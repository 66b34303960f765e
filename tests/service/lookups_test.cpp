// The fencer look-ups answered from a --lookups file by the program itself.
#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>

#include "service/lookups.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/service_program.h"

namespace varnel::online {
namespace {

using nlohmann::json;
using varnel::testing::ScratchFolder;
using varnel::testing::ServiceProgram;

const std::string fixture = std::string(VARNEL_SOURCE_DIR) + "/tests/support/lookups.json";

json getJson(int port, const std::string& path) {
  httplib::Client client("127.0.0.1", port);
  const auto answer = client.Get(path.c_str());
  if (!answer || answer->status != 200) return json("failed");
  return json::parse(answer->body);
}

std::vector<std::string> keysOf(const json& answer) {
  std::vector<std::string> keys;
  for (const auto& fencer : answer["fencers"]) keys.push_back(fencer["key"]);
  return keys;
}

TEST(LookupsFile, TheProgramFindsFencersWithoutCaseOrAccentsAndByLicence) {
  ScratchFolder folder;
  ServiceProgram program(folder.path(), {"--lookups", fixture});
  ASSERT_GT(program.port(), 0);
  const std::string search = "/api/lookup/fencers?weapon=foil&gender=women&category=Senior";
  const struct {
    std::string query;
    std::vector<std::string> keys;
  } cases[] = {
      {"&q=nunez&nation=", {"GBR100234"}},
      {"&q=N%C3%9A%C3%91EZ", {"GBR100234"}},
      {"&q=ANA&nation=", {"GBR100234", "FRA-77", "GBR555"}},  // ANAND holds it too
      {"&q=ana&nation=fra", {"FRA-77"}},
      {"&q=ana&nation=GBR", {"GBR100234", "GBR555"}},
      {"&q=dupont%20anais", {"FRA-77"}},  // family name first
      {"&q=0023", {"GBR100234"}},         // part of a licence
      {"&q=200111", {"GBR200111"}},       // a key holding the licence
      {"&q=zzz", {}},
      {"&q=%20%20", {}},
      {"&nation=GBR", {}},
  };
  for (const auto& [query, keys] : cases) EXPECT_EQ(keysOf(getJson(program.port(), search + query)), keys) << query;

  // Only the fields a search answers: the file's own notes stay in the file.
  const auto found = getJson(program.port(), "/api/lookup/fencers?q=nunez");
  EXPECT_EQ(found["fencers"][0], json::parse(R"({"key":"GBR100234","name":"Ana NÚÑEZ","given":"Ana","family":"Núñez",
      "club":"Salle Boston","nation":"GBR","licence":"100234","competition":"Leicester Open 2026","rank":12})"));

  EXPECT_EQ(getJson(program.port(), "/api/lookup/bf/200111?weapon=foil"),
            json::parse(R"({"member":{"given":"Zoë","family":"Quinn","club":"Truro Fencing","rank":null,
                             "expires":"2025-08-31","licence":"200111"}})"));
  for (const auto* unknown : {"/api/lookup/bf/999999", "/api/lookup/bf/20011", "/api/lookup/bf"})
    EXPECT_EQ(getJson(program.port(), unknown), json::parse(R"({"member":null})")) << unknown;
}

TEST(LookupsFile, AFileThatDoesNotReadStopsTheProgramWithItsReason) {
  ScratchFolder folder;
  const std::pair<std::string, std::string> files[] = {
      {"not json", "the look-ups are not a JSON object"},
      {R"({"fencers":{}})", "\"fencers\" is not a list"},
      {R"({"fencers":[{"name":"Ana"}]})", "fencer 1 needs a key and a name"},
      {R"({"fencers":[{"key":"A","name":"Ana","rank":[1]}]})", "fencer 1 has a rank that is not a number or text"},
      {R"({"bf":[{"given":"Ana"}]})", "member 1 has no licence"},
      {R"({"bf":"123"})", "\"bf\" is neither an object by licence nor a list"},
  };
  for (const auto& [text, reason] : files) {
    const auto read = Lookups::read(text);
    const auto* failure = std::get_if<OpenFailure>(&read);
    EXPECT_TRUE(failure && failure->text == reason) << text << " → " << (failure ? failure->text : "read");
  }
  std::ofstream(folder.path() / "broken.json") << R"({"fencers":3})";
  ServiceProgram broken(folder.path() / "data", {"--lookups", (folder.path() / "broken.json").string()});
  EXPECT_EQ(broken.port(), 0);
  ServiceProgram missing(folder.path() / "data", {"--lookups", (folder.path() / "absent.json").string()});
  EXPECT_EQ(missing.port(), 0);
}

TEST(LookupsFile, ASearchAnswersAtMostFiftyFencersAndMembersReadFromAList) {
  json document{{"fencers", json::array()}, {"bf", json::array({{{"licence", "42"}, {"given", "Ana"}}})}};
  for (int index = 0; index < 60; ++index)
    document["fencers"].push_back({{"key", "K" + std::to_string(index)}, {"name", "Fencer " + std::to_string(index)}});
  const auto lookups = std::get<Lookups>(Lookups::read(document.dump()));
  EXPECT_EQ(lookups.findFencers("fencer", "").at("fencers").size(), Lookups::mostFound);
  EXPECT_EQ(json(lookups.member("42")), json::parse(R"({"member":{"licence":"42","given":"Ana"}})"));
}

}  // namespace
}  // namespace varnel::online
