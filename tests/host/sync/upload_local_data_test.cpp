#include "host/sync/upload_local_data.h"

#include "host/store/entry_database.h"
#include "host/store/local_lists.h"
#include "tests/host/sync/sync_test_support.h"

namespace varnel::sync::testing {
namespace {

using nlohmann::ordered_json;

// Takes the device's forms and answers each with the status set for the record's id.
class FormServer {
 public:
  explicit FormServer(std::map<std::string, int> statuses) : statuses_(std::move(statuses)) {
    server_.Post(R"(/(venues|competitions))", [this](const httplib::Request& request, httplib::Response& response) {
      std::lock_guard lock(mutex_);
      std::map<std::string, std::string> fields;
      for (const auto& [name, value] : request.params) fields[name] = value;
      posts_.emplace_back(request.path, fields);
      response.status = statuses_.at(fields["id"]);
      response.set_content("{}", "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    for (int wait = 0; wait < 5000 && !server_.is_running(); ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~FormServer() {
    server_.stop();
    thread_.join();
  }

  FormPoster poster() const {
    return [port = port_](const FormPost& form) -> PostStatus {
      httplib::Client client("127.0.0.1", port);
      httplib::Params params;
      for (const auto& [name, value] : form.fields) params.emplace(name, value);
      const auto response = client.Post(form.path.c_str(), params);
      if (!response) return std::nullopt;
      return response->status;
    };
  }
  std::vector<std::pair<std::string, std::map<std::string, std::string>>> posts() {
    std::lock_guard lock(mutex_);
    return posts_;
  }

 private:
  std::map<std::string, int> statuses_;
  std::mutex mutex_;
  std::vector<std::pair<std::string, std::map<std::string, std::string>>> posts_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

TEST(SyncUploadLocalData, venuesGoFirstThenCompetitionsWhoseLogsMoveToTheAccount) {
  ScratchFolder folder("upload");
  const std::string uploaded = competition;
  const std::string failing = "1b6c4c57-9d6e-4c35-8f3e-2a4f5b6c7d8e";
  const auto random = store::systemRandom();
  {
    auto records = std::get<store::LocalRecords>(store::LocalRecords::open(folder.path()));
    ASSERT_FALSE(store::failed(store::writeVenues(records, ordered_json::parse(R"([
      {"id": "v1", "name": "Hall One", "country": null, "slug": "hall-one", "pistes": ["A"], "screens": []},
      {"id": "v2", "name": "Hall Two", "country": "GBR", "slug": "hall-two", "pistes": [], "screens": []},
      {"id": "v3", "name": "Hall Three", "country": null, "slug": "hall-three", "pistes": ["1", "2"], "screens": []}])"))));
    ASSERT_FALSE(store::failed(store::writeCompetitions(records, ordered_json::parse(
      R"([{"id": ")" + uploaded + R"(", "name": "Open", "venue": " hall three", "country": null,
           "starts": "2025-03-01", "ends": "2025-03-02", "events": []},
          {"id": ")" + failing + R"(", "name": "Cup", "venue": "Hall One", "country": null,
           "starts": "2025-03-01", "ends": "2025-03-01", "events": []}])"))));
    auto log = std::get<store::EntryDatabase>(store::openEntryDatabase(folder.path(), uploaded));
    const std::vector<facts::LogEntry> entries{
        {"local.aaaaaaaa/000001", "event/E/present/f1", true, {}, "2025-03-01T09:00:00.000Z"},
        {"local.aaaaaaaa/000002", "event/E/present/f1", false, {"local.aaaaaaaa/000001"}, "2025-03-01T09:01:00.000Z"}};
    ASSERT_FALSE(store::failed(log.add(entries)));
  }
  ASSERT_TRUE(std::get<bool>(hasLocalData(folder.path(), random)));

  FormServer server({{"v1", 200}, {"v2", 400}, {"v3", 500}, {uploaded, 200}, {failing, 503}});
  const auto summary = uploadLocalData(folder.path(), "u1", server.poster(), random);
  ASSERT_TRUE(std::holds_alternative<UploadSummary>(summary));
  EXPECT_EQ(std::get<UploadSummary>(summary), (UploadSummary{2, 1, 1, 1}));

  const auto posts = server.posts();
  ASSERT_EQ(posts.size(), 5u);
  for (std::size_t place = 0; place < posts.size(); ++place) {
    EXPECT_EQ(posts[place].first, place < 3 ? "/venues" : "/competitions");
  }
  // The pistes are those of the venues still on the device after the venues went.
  for (const auto& [path, fields] : posts) {
    if (path != "/competitions") continue;
    EXPECT_EQ(fields.at("pistes"), fields.at("id") == uploaded ? "1\n2" : "") << fields.at("id");
    EXPECT_EQ(fields.at("days"), fields.at("id") == uploaded ? "2" : "1");
  }

  auto records = std::get<store::LocalRecords>(store::LocalRecords::open(folder.path()));
  const auto venues = store::readVenues(records, random);
  ASSERT_EQ(venues.size(), 1u);
  EXPECT_EQ(venues[0]["id"], "v3");
  const auto competitions = store::readCompetitions(records);
  ASSERT_EQ(competitions.size(), 1u);
  EXPECT_EQ(competitions[0]["id"], failing);

  auto log = std::get<store::EntryDatabase>(store::openEntryDatabase(folder.path(), uploaded));
  const auto renamed = std::get<std::vector<facts::LogEntry>>(log.all());
  ASSERT_EQ(renamed.size(), 2u);
  EXPECT_EQ(renamed[0].id, "u1.aaaaaaaa/000001");
  EXPECT_EQ(renamed[1].replaces, std::vector<std::string>{"u1.aaaaaaaa/000001"});
}

}  // namespace
}  // namespace varnel::sync::testing
