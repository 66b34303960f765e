#include "core/event/event_contract.h"

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <utility>

namespace varnel::event {

namespace {

using nlohmann::json;

// Thrown inside the reading of one act only, and turned into its refusal there.
struct Malformed {
  std::string why;
};

// The members of one JSON object, each read once with its shape; members never read are extra.
class Members {
 public:
  Members(const json& object, std::string what) : object_(object), what_(std::move(what)) {
    if (!object_.is_object()) throw Malformed{what_ + " is not an object"};
  }

  const json* find(std::string_view name) {
    read_.insert(std::string(name));
    const auto found = object_.find(name);
    return found == object_.end() ? nullptr : &*found;
  }

  const json& need(std::string_view name) {
    const auto* value = find(name);
    if (value == nullptr) throw Malformed{what_ + " lacks " + std::string(name)};
    return *value;
  }

  std::string text(std::string_view name) {
    const auto& value = need(name);
    if (!value.is_string()) throw Malformed{std::string(name) + " is not a text"};
    return value.get<std::string>();
  }

  std::string optionalText(std::string_view name) {
    const auto* value = find(name);
    if (value == nullptr) return "";
    if (!value->is_string()) throw Malformed{std::string(name) + " is not a text"};
    return value->get<std::string>();
  }

  // A typed number field: its text, or a number written as text.
  std::string typed(std::string_view name) {
    const auto& value = need(name);
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_integer()) return std::to_string(value.get<long long>());
    if (value.is_number_float() && std::isfinite(value.get<double>())) return value.dump();
    throw Malformed{std::string(name) + " is not a text"};
  }

  bool flag(std::string_view name) {
    const auto& value = need(name);
    if (!value.is_boolean()) throw Malformed{std::string(name) + " is not true or false"};
    return value.get<bool>();
  }

  int whole(std::string_view name) {
    const auto& value = need(name);
    if (!value.is_number_integer() || value.get<long long>() < -1'000'000 || value.get<long long>() > 1'000'000)
      throw Malformed{std::string(name) + " is not a whole number"};
    return static_cast<int>(value.get<long long>());
  }

  std::optional<int> wholeOrNull(std::string_view name) {
    if (need(name).is_null()) return std::nullopt;
    return whole(name);
  }

  void noOthers() const {
    for (const auto& [name, value] : object_.items())
      if (!read_.contains(name)) throw Malformed{what_ + " has an unknown field " + name};
  }

 private:
  const json& object_;
  std::string what_;
  std::set<std::string, std::less<>> read_;
};

FencerFields readFields(const json& value) {
  Members members(value, "the fencer's fields");
  FencerFields fields;
  fields.family = members.text("family");
  fields.given = members.text("given");
  fields.club = members.text("club");
  fields.nation = members.text("nation");
  fields.licence = members.text("licence");
  fields.rank = members.text("rank");
  fields.second = members.optionalText("second");
  fields.third = members.optionalText("third");
  fields.fourth = members.optionalText("fourth");
  fields.fifth = members.optionalText("fifth");
  fields.gender = members.optionalText("gender");
  if (fields.gender != "" && fields.gender != "men" && fields.gender != "women")
    throw Malformed{"the gender is neither men nor women"};
  if (members.find("hidden") != nullptr) fields.hidden = members.flag("hidden");
  members.noOthers();
  return fields;
}

FoundFencer readFound(const json& value) {
  Members members(value, "the fencer found");
  FoundFencer found;
  found.name = members.text("name");
  if (members.find("given") != nullptr) found.given = members.text("given");
  if (members.find("family") != nullptr) found.family = members.text("family");
  found.club = members.optionalText("club");
  found.nation = members.optionalText("nation");
  found.licence = members.optionalText("licence");
  if (const auto* rank = members.find("rank")) {
    if (rank->is_string()) found.rank = rank->get<std::string>();
    else if (rank->is_number_integer()) found.rank = std::to_string(rank->get<long long>());
    else if (!rank->is_null()) throw Malformed{"rank is not a number or a text"};
  }
  members.noOthers();
  return found;
}

std::vector<facts::FactPair> readPairs(const json& record) {
  Members members(record, "the undo record");
  const auto& pairs = members.need("pairs");
  if (!pairs.is_array()) throw Malformed{"the undo record's pairs are not a list"};
  std::vector<facts::FactPair> read;
  for (const auto& pair : pairs) {
    Members pairMembers(pair, "an undo pair");
    auto key = pairMembers.text("key");
    read.push_back({std::move(key), pairMembers.need("value")});
    pairMembers.noOthers();
  }
  members.need("label");  // the page's to show; its shape does not matter here
  members.noOthers();
  return read;
}

engine::RoundKind readKind(const std::string& text) {
  if (text == "pools") return engine::RoundKind::Pools;
  if (text == "cut") return engine::RoundKind::Cut;
  if (text == "de") return engine::RoundKind::De;
  throw Malformed{"the kind is not pools, cut or de"};
}

using Reader = std::function<EventAct(Members&)>;

const std::map<std::string, Reader, std::less<>>& readers() {
  static const std::map<std::string, Reader, std::less<>> table{
      {"here", [](Members& m) -> EventAct { return acts::Here{m.text("fencer"), m.flag("here")}; }},
      {"everyone_here", [](Members&) -> EventAct { return acts::EveryoneHere{}; }},
      {"nobody_here", [](Members&) -> EventAct { return acts::NobodyHere{}; }},
      {"fencer_add", [](Members& m) -> EventAct { return acts::FencerAdd{readFields(m.need("fields"))}; }},
      {"fencer_add_found", [](Members& m) -> EventAct { return acts::FencerAddFound{readFound(m.need("found"))}; }},
      {"fencer_save",
       [](Members& m) -> EventAct {
         auto fencer = m.text("fencer");
         return acts::FencerSave{std::move(fencer), readFields(m.need("fields"))};
       }},
      {"fencer_remove", [](Members& m) -> EventAct { return acts::FencerRemove{m.text("fencer")}; }},
      {"names_hide_all", [](Members&) -> EventAct { return acts::NamesHideAll{}; }},
      {"names_show_all", [](Members&) -> EventAct { return acts::NamesShowAll{}; }},
      {"rounds_preset", [](Members& m) -> EventAct { return acts::RoundsPreset{m.text("preset")}; }},
      {"round_insert",
       [](Members& m) -> EventAct {
         const int at = m.whole("at");
         return acts::RoundInsert{at, readKind(m.text("kind"))};
       }},
      {"round_remove", [](Members& m) -> EventAct { return acts::RoundRemove{m.whole("at")}; }},
      {"round_move",
       [](Members& m) -> EventAct {
         const int at = m.whole("at");
         const int step = m.whole("step");
         if (step != -1 && step != 1) throw Malformed{"the step is neither -1 nor 1"};
         return acts::RoundMove{at, step};
       }},
      {"round_hits",
       [](Members& m) -> EventAct {
         const int at = m.whole("at");
         return acts::RoundHits{at, m.typed("hits")};
       }},
      {"cut_keep",
       [](Members& m) -> EventAct {
         const int at = m.whole("at");
         return acts::CutKeep{at, m.typed("keep")};
       }},
      {"cut_percent",
       [](Members& m) -> EventAct {
         const int at = m.whole("at");
         return acts::CutPercent{at, m.flag("percent")};
       }},
      {"round_wheelchair",
       [](Members& m) -> EventAct {
         const int at = m.whole("at");
         return acts::RoundWheelchair{at, m.flag("wheelchair")};
       }},
      {"round_alone",
       [](Members& m) -> EventAct {
         const int at = m.whole("at");
         return acts::RoundAlone{at, m.flag("alone")};
       }},
      {"round_exempt",
       [](Members& m) -> EventAct {
         const int at = m.whole("at");
         return acts::RoundExempt{at, m.typed("exempt")};
       }},
      {"de_stop",
       [](Members& m) -> EventAct {
         const int at = m.whole("at");
         return acts::DeStop{at, m.wholeOrNull("to")};
       }},
      {"de_repechage",
       [](Members& m) -> EventAct {
         const int at = m.whole("at");
         return acts::DeRepechage{at, m.wholeOrNull("from")};
       }},
      {"de_placement",
       [](Members& m) -> EventAct {
         const int at = m.whole("at");
         return acts::DePlacement{at, m.wholeOrNull("from")};
       }},
      {"settle",
       [](Members& m) -> EventAct {
         auto clash = m.text("clash");
         return acts::Settle{std::move(clash), m.text("entry")};
       }},
      {"undo", [](Members& m) -> EventAct { return acts::Undo{readPairs(m.need("record"))}; }},
  };
  return table;
}


}  // namespace

ActRefusal refuse(std::string_view why) { return {"This change can't be made: " + std::string(why) + "."}; }

std::string_view actName(const EventAct& act) {
  static constexpr std::array<std::string_view, std::variant_size_v<EventAct>> names{
      "here",         "everyone_here", "nobody_here",  "fencer_add",       "fencer_add_found", "fencer_save",
      "fencer_remove", "names_hide_all", "names_show_all", "rounds_preset", "round_insert",     "round_remove",
      "round_move",   "round_hits",    "cut_keep",     "cut_percent",      "round_wheelchair", "round_alone",
      "round_exempt", "de_stop",       "de_repechage", "de_placement",     "settle",           "undo"};
  return names[act.index()];
}

std::variant<EventAct, ActRefusal> parseEventAct(const json& act) {
  try {
    Members members(act, "the act");
    const auto name = members.text("act");
    const auto reader = readers().find(name);
    if (reader == readers().end()) return refuse("there is no act called " + name);
    auto read = reader->second(members);
    members.noOthers();
    return read;
  } catch (const Malformed& malformed) {
    return refuse(malformed.why);
  }
}

nlohmann::ordered_json Message::toJson() const {
  nlohmann::ordered_json json{{"key", key}};
  if (!values.empty()) json["values"] = values;
  return json;
}

nlohmann::ordered_json UndoRecord::toJson() const {
  auto list = nlohmann::ordered_json::array();
  for (const auto& pair : pairs) list.push_back(nlohmann::ordered_json{{"key", pair.key}, {"value", pair.value}});
  return nlohmann::ordered_json{{"pairs", std::move(list)}, {"label", label.toJson()}};
}

}  // namespace varnel::event
