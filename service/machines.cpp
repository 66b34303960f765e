#include "service/machines.h"

#include <algorithm>

#include "core/json/bounded_json.h"
#include "core/service/typed_text.h"

namespace varnel::online {
namespace {

std::string pisteKey(std::string_view piste) {
  auto key = service::trimmed(piste);
  std::ranges::transform(key, key.begin(), [](char letter) {
    return letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
  });
  return key;
}

double updatedAtOf(const nlohmann::json& strip) {
  return strip.contains("updatedAt") && strip["updatedAt"].is_number() ? strip["updatedAt"].get<double>() : 0;
}

}  // namespace

Reply storeMachineStrips(Database& database, std::string_view competitionId, const nlohmann::json& body) {
  if (!body.is_object() || !body.contains("pistes") || !body["pistes"].is_array())
    return refusal("Send the strips as {pistes: [...]}.");
  Transaction transaction(database);
  int kept = 0;
  for (const auto& strip : body["pistes"]) {
    if (!strip.is_object() || !strip.contains("piste") || !strip["piste"].is_string()) continue;
    const auto key = pisteKey(strip["piste"].get<std::string>());
    if (key.empty()) continue;
    auto stored = database.prepare("SELECT strip FROM machines WHERE competition = ?1 AND piste = ?2");
    stored.bind(1, competitionId).bind(2, key);
    if (stored.step() && updatedAtOf(bounded::parse(stored.text(0))) > updatedAtOf(strip))
      continue;
    database.prepare("INSERT OR REPLACE INTO machines (competition, piste, strip) VALUES (?1, ?2, ?3)")
        .bind(1, competitionId)
        .bind(2, key)
        .bind(3, strip.dump())
        .run();
    ++kept;
  }
  transaction.commit();
  return Reply{200, {{"kept", kept}}};
}

Reply machineStrips(Database& database, std::string_view competitionId) {
  auto pistes = nlohmann::ordered_json::array();
  auto statement = database.prepare("SELECT strip FROM machines WHERE competition = ?1 ORDER BY piste");
  statement.bind(1, competitionId);
  while (statement.step()) {
    auto strip = bounded::parse<nlohmann::ordered_json>(statement.text(0));
    if (!strip.is_discarded()) pistes.push_back(std::move(strip));
  }
  return Reply{200, {{"pistes", std::move(pistes)}}};
}

}  // namespace varnel::online
