#include "service/venues.h"

#include "core/json/bounded_json.h"
#include "core/service/screens.h"
#include "core/service/service_path.h"
#include "core/service/stored_records.h"

namespace varnel::online {
namespace {

using Json = nlohmann::ordered_json;

bool venueIdTaken(Database& database, std::string_view id) {
  auto statement = database.prepare("SELECT 1 FROM venues WHERE id = ?1");
  statement.bind(1, id);
  return statement.step();
}

// The saved screens sent with an uploaded venue, as many as a venue may have.
void storeUploadedScreens(Database& database, std::string_view venueId, std::string_view screensText) {
  const auto sent = bounded::parse<Json>(screensText);
  if (!sent.is_array()) return;
  auto screens = Json::array();
  for (const auto& element : sent) {
    const auto screen = service::readScreen(element);
    if (!screen || screen->name.empty() || screens.size() >= service::mostScreens) continue;
    screens.push_back(service::screenRecord(*screen));
  }
  auto read = database.prepare("SELECT record FROM venues WHERE id = ?1");
  read.bind(1, venueId);
  if (!read.step()) return;
  auto record = bounded::parse<Json>(read.text(0));
  if (!record.is_object()) return;
  record["screens"] = std::move(screens);
  database.prepare("UPDATE venues SET record = ?2 WHERE id = ?1").bind(1, venueId).bind(2, record.dump()).run();
}

}  // namespace

Reply answerVenuesOnline(const RecordCall& call, std::string_view path, const service::ServiceRequest& request) {
  const auto segments = service::pathSegments(path);
  Transaction transaction(call.database);
  const bool upload = service::changeOf(request) == service::Change::Yes && segments.size() == 1 &&
                      request.form.contains("id");
  // A venue's id matters to nobody but its pages, so an upload whose id is taken gets a new one.
  std::optional<std::string> presetId;
  if (const auto id = service::formText(request.form, "id");
      upload && service::isRecordId(id) && !venueIdTaken(call.database, id))
    presetId = id;
  auto reply = answerByRules(call, path, request, presetId);
  if (upload && reply.status == 200 && reply.body.contains("id") && reply.body["id"].is_string()) {
    storeUploadedScreens(call.database, reply.body["id"].get<std::string>(), service::formText(request.form, "screens"));
  }
  transaction.commit();
  return reply;
}

}  // namespace varnel::online
