#include "core/views/fencer_json.h"

#include <array>
#include <utility>

#include "core/views/message_json.h"

namespace varnel::views {

using nlohmann::ordered_json;

ordered_json eventFencerJson(const engine::EventFencer& fencer, std::optional<int> seed, bool drawnIn) {
  const auto record = fencer.toValue();
  ordered_json json(ordered_json::value_t::object);
  auto& members = json.get_ref<ordered_json::object_t&>();
  members.reserve(record.size() + 5);
  for (const auto& [field, value] : record.items()) members.emplace_back(field, value);
  addMember(json, "id", fencer.id);
  addMember(json, "name", fencer.name);
  addMember(json, "present", fencer.present);
  addMember(json, "seed", seed ? ordered_json(*seed) : ordered_json(nullptr));
  addMember(json, "drawnIn", drawnIn);
  return json;
}

ordered_json seededFencerJson(const engine::SeededFencer& fencer) {
  return jsonObject("id", fencer.id, "seed", fencer.seed, "name", fencer.name, "club", fencer.club, "nation",
                    fencer.nation);
}

ordered_json noteJson(std::string_view note) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> keys{{
      {"Withdrew", "withdrew_df87b5"},
      {"Excluded", "excluded_bef1fd"},
      {"Did not finish", "did_not_finish_4b1f06"},
      {"Did not start", "did_not_start_360719"},
  }};
  for (const auto& [text, key] : keys)
    if (note == text) return messageJson(key);
  return std::string(note);
}

ordered_json notedFencerJson(const engine::NotedFencer& noted) {
  return jsonObject("fencer", seededFencerJson(noted.fencer), "note", noteJson(noted.note));
}

ordered_json whereJson(const engine::PlaceWhere& where) {
  return jsonObject("piste", where.piste, "referee", where.referee, "official", where.official);
}

ordered_json placeJson(const engine::PoolPlace& place) {
  return jsonObject("place", place.place, "where", whereJson(place.where));
}

namespace {

template <std::size_t Room>
ordered_json rankingLineJsonWithRoom(const engine::RankingLine& line) {
  return jsonObject<Room>("id", line.id, "place", line.place, "victories", line.victories, "bouts", line.bouts,
                          "scored", line.scored, "received", line.received, "indicator", line.indicator);
}

}  // namespace

ordered_json rankingLineJson(const engine::RankingLine& line) { return rankingLineJsonWithRoom<0>(line); }

ordered_json roundRankingLineJson(const engine::RoundRankingLine& line) {
  auto json = rankingLineJsonWithRoom<1>(line);
  addMember(json, "fencer", seededFencerJson(line.fencer));
  return json;
}

}  // namespace varnel::views
