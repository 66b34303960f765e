#include "core/views/view_parts.h"

#include <cstdint>
#include <memory>

#include "core/views/event_cards.h"
#include "core/views/format_editor.h"
#include "core/views/frame_part.h"
#include "core/views/json_building.h"
#include "core/views/stage_json.h"
#include "core/views/view_members.h"

namespace varnel::views {

namespace {

constexpr std::string_view stagePrefix = "stage/";

}  // namespace

std::vector<std::string> viewPartNames(const engine::DerivedEvent& event) {
  std::vector<std::string> names{"frame", "status", "fencers", "format"};
  for (const auto& stage : event.stages) names.push_back(std::string(stagePrefix) + engine::stageId(stage));
  names.insert(names.end(), {"results", "cards", "clashes"});
  return names;
}

std::optional<nlohmann::ordered_json> viewPart(const engine::DerivedEvent& event, const facts::FactMap& facts,
                                               std::string_view name) {
  if (name == "status")
    return jsonObject("event", event.event, "source", members::source(event, facts), "placement", members::placement(event));
  if (name == "frame") return framePartJson(event);
  if (name == "fencers")
    return jsonObject("fencers", members::fencers(event), "exemptNow", members::exemptNow(event), "rankingColumns",
                      members::rankingColumns(event, facts), "rankings", members::rankings(event, facts),
                      "poolsDrawn", members::poolsDrawn(event), "notDrawnIn", notDrawnInJson(event));
  if (name == "format") return formatPartJson(event);
  if (name == "results") return jsonObject("results", members::results(event));
  if (name == "cards") return cardsPartJson(event, facts);
  if (name == "clashes") return jsonObject("clashes", members::clashes(event, facts));
  if (name.starts_with(stagePrefix)) {
    const auto id = name.substr(stagePrefix.size());
    for (const auto& stage : event.stages)
      if (engine::stageId(stage) == id) return members::stage(event, facts, stage);
  }
  return std::nullopt;
}

std::vector<ViewPart> viewParts(const engine::DerivedEvent& event, const facts::FactMap& facts) {
  std::vector<ViewPart> parts;
  for (auto& name : viewPartNames(event)) {
    auto value = viewPart(event, facts, name);
    parts.push_back({std::move(name), std::move(*value)});
  }
  return parts;
}

namespace {

// The compact text fed to the hash as it is written, never held whole: the largest parts run to
// hundreds of kilobytes.
class HashedText final : public nlohmann::detail::output_adapter_protocol<char> {
 public:
  void write_character(char c) override { add(static_cast<unsigned char>(c)); }
  void write_characters(const char* text, std::size_t length) override {
    for (std::size_t i = 0; i < length; ++i) add(static_cast<unsigned char>(text[i]));
  }
  std::uint64_t hash() const { return hash_; }

 private:
  void add(unsigned char byte) {
    hash_ ^= byte;
    hash_ *= 1099511628211ULL;
  }
  std::uint64_t hash_ = 14695981039346656037ULL;
};

}  // namespace

std::string partVersion(const nlohmann::ordered_json& part) {
  auto text = std::make_shared<HashedText>();
  // As dump(-1, ' ', false, replace) writes it.
  nlohmann::detail::serializer<nlohmann::ordered_json> serializer(text, ' ',
                                                                  nlohmann::ordered_json::error_handler_t::replace);
  serializer.dump(part, false, false, 0);
  auto hash = text->hash();
  static constexpr char digits[] = "0123456789abcdef";
  std::string version(16, '0');
  for (int i = 15; i >= 0; --i, hash >>= 4) version[static_cast<std::size_t>(i)] = digits[hash & 0xf];
  return version;
}

}  // namespace varnel::views
