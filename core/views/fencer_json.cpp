#include "core/views/fencer_json.h"

namespace varnel::views {

using nlohmann::ordered_json;

ordered_json eventFencerJson(const engine::EventFencer& fencer, std::optional<int> seed) {
  const auto record = fencer.toValue();
  ordered_json json;
  for (const auto& [field, value] : record.items()) json[field] = value;
  json["id"] = fencer.id;
  json["name"] = fencer.name;
  json["present"] = fencer.present;
  json["seed"] = seed ? ordered_json(*seed) : ordered_json(nullptr);
  return json;
}

ordered_json seededFencerJson(const engine::SeededFencer& fencer) {
  return {{"id", fencer.id}, {"seed", fencer.seed}, {"name", fencer.name}, {"club", fencer.club}, {"nation", fencer.nation}};
}

ordered_json notedFencerJson(const engine::NotedFencer& noted) {
  return {{"fencer", seededFencerJson(noted.fencer)}, {"note", noted.note}};
}

ordered_json whereJson(const engine::PlaceWhere& where) {
  return {{"piste", where.piste}, {"referee", where.referee}, {"official", where.official}};
}

ordered_json placeJson(const engine::PoolPlace& place) {
  return {{"place", place.place}, {"where", whereJson(place.where)}};
}

ordered_json rankingLineJson(const engine::RankingLine& line) {
  return {{"id", line.id},         {"place", line.place},       {"victories", line.victories},
          {"bouts", line.bouts},   {"scored", line.scored},     {"received", line.received},
          {"indicator", line.indicator}};
}

ordered_json roundRankingLineJson(const engine::RoundRankingLine& line) {
  auto json = rankingLineJson(line);
  json["fencer"] = seededFencerJson(line.fencer);
  return json;
}

}  // namespace varnel::views
