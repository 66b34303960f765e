/*
 * Reads an organiser's act from JSON into an EventAct, or into a refusal, and writes messages and
 * undo records back out as JSON. parseEventAct wraps the act in a Members reader, takes its "act"
 * name, looks up a reader in a name-keyed table and runs it. Each reader pulls its fields through
 * Members, which remembers every name looked at, so noOthers can refuse any field left over. Any
 * problem of shape throws Malformed, which parseEventAct and parseStandings catch and turn into a
 * refusal. actName maps an act back to its name by variant index.
 */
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
  // A lowercase phrase that refuse places after "This change can't be made: ".
  std::string why;
};

// The members of one JSON object, each read once with its shape; members never read are extra.
class Members {
 public:
  // Refusing non-objects here lets every other method assume an object. object_ is a reference, so
  // the JSON must outlive the Members.
  Members(const json& object, std::string what) : object_(object), what_(std::move(what)) {
    if (!object_.is_object()) throw Malformed{what_ + " is not an object"};
  }

  // The name is recorded even when the field is absent. A lookup of an optional field that isn't
  // there is therefore harmless to noOthers.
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

  // The refusal names only the field, not the object it belongs to.
  std::string text(std::string_view name) {
    const auto& value = need(name);
    if (!value.is_string()) throw Malformed{std::string(name) + " is not a text"};
    return value.get<std::string>();
  }

  // Absent gives an empty text, but a present null is refused as not a text.
  std::string optionalText(std::string_view name) {
    const auto* value = find(name);
    if (value == nullptr) return "";
    if (!value->is_string()) throw Malformed{std::string(name) + " is not a text"};
    return value->get<std::string>();
  }

  // A typed number field: its text, or a number written as text.
  std::string typed(std::string_view name) {
    // Integers become decimal text and finite floats their dumped text, so 2.5 gives "2.5".
    // Booleans, null and other values are refused. Reading the number out of the text is left to
    // the act.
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

  // The range of plus or minus 1,000,000 keeps the value well inside int. A value such as 3.0
  // parses as a float and is refused.
  int whole(std::string_view name) {
    const auto& value = need(name);
    if (!value.is_number_integer() || value.get<long long>() < -1'000'000 || value.get<long long>() > 1'000'000)
      throw Malformed{std::string(name) + " is not a whole number"};
    return static_cast<int>(value.get<long long>());
  }

  std::optional<int> wholeOrNull(std::string_view name) {
    // The field must be present. Null gives nothing; any other value goes through whole, and
    // looking the name up again there is harmless.
    if (need(name).is_null()) return std::nullopt;
    return whole(name);
  }

  const json& object() const { return object_; }
  // Must run after every read, because it only knows names already looked up. The refusal names
  // the first unread field in the object's order.
  void noOthers() const {
    for (const auto& [name, value] : object_.items())
      if (!read_.contains(name)) throw Malformed{what_ + " has an unknown field " + name};
  }

 private:
  const json& object_;
  std::string what_;
  std::set<std::string, std::less<>> read_;
};

// Six texts are required. The four further rank columns and the gender may be absent, which reads
// as empty.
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
  // Hidden is only set when present, otherwise FencerFields' default stands. A present null or
  // non-boolean is refused.
  if (members.find("hidden") != nullptr) fields.hidden = members.flag("hidden");
  members.noOthers();
  return fields;
}

// Given and family are only read when present. Rank may be a text, an integer (kept as decimal
// text) or null (left unset); anything else is refused.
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

// Reads back the shape UndoRecord::toJson writes. Each value is taken as any JSON value,
// unchecked.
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
  // The label must be present, though its content is not checked.
  members.need("label");  // the page's to show; its shape does not matter here
  members.noOthers();
  return read;
}

// An empty list is accepted. Each referee needs an id and a label; club and here are optional.
std::vector<Referee> readReferees(const json& value) {
  if (!value.is_array()) throw Malformed{"the referees are not a list"};
  std::vector<Referee> referees;
  for (const auto& item : value) {
    Members members(item, "a referee");
    Referee referee;
    referee.id = members.text("id");
    referee.label = members.text("label");
    referee.club = members.optionalText("club");
    if (members.find("here") != nullptr) referee.here = members.flag("here");
    members.noOthers();
    referees.push_back(std::move(referee));
  }
  return referees;
}

// `what` is a plural phrase placed in the refusal, as in "the pistes are not a list". An empty
// list is accepted.
std::vector<std::string> readTexts(const json& value, const std::string& what) {
  if (!value.is_array()) throw Malformed{what + " are not a list"};
  std::vector<std::string> texts;
  for (const auto& item : value) {
    if (!item.is_string()) throw Malformed{what + " are not texts"};
    texts.push_back(item.get<std::string>());
  }
  return texts;
}

// At least one size is needed, each a whole number from 1 to 1000.
std::vector<int> readSizes(const json& value) {
  if (!value.is_array() || value.empty()) throw Malformed{"the pool sizes are not a list"};
  std::vector<int> sizes;
  for (const auto& item : value) {
    if (!item.is_number_integer() || item.get<long long>() < 1 || item.get<long long>() > 1000)
      throw Malformed{"a pool size is not a whole number"};
    sizes.push_back(static_cast<int>(item.get<long long>()));
  }
  return sizes;
}

// Only the exact lowercase words are accepted.
Side readSide(const std::string& text) {
  if (text == "right") return Side::Right;
  if (text == "left") return Side::Left;
  throw Malformed{"the winner is neither right nor left"};
}

engine::BoutSide readBoutSide(const std::string& text) {
  if (text == "top") return engine::BoutSide::Top;
  if (text == "bottom") return engine::BoutSide::Bottom;
  throw Malformed{"the winner is neither top nor bottom"};
}

// An empty text means no choice. Otherwise it is split at the first space into a side and a status
// name, which outStatusFromName must know. Checking the side first means readBoutSide cannot throw
// its own message here.
std::optional<acts::NoBout> readNoBout(const std::string& text) {
  if (text.empty()) return std::nullopt;
  const auto space = text.find(' ');
  if (space != std::string::npos) {
    const auto side = text.substr(0, space);
    const auto out = engine::outStatusFromName(text.substr(space + 1));
    if ((side == "top" || side == "bottom") && out) return acts::NoBout{readBoutSide(side), *out};
  }
  throw Malformed{"the choice is not a side that withdrew or was excluded"};
}

engine::RoundKind readKind(const std::string& text) {
  if (text == "pools") return engine::RoundKind::Pools;
  if (text == "cut") return engine::RoundKind::Cut;
  if (text == "de") return engine::RoundKind::De;
  throw Malformed{"the kind is not pools, cut or de"};
}

// importChoicesOf reads the raw object itself, so the names it looked at are replayed into
// members. Without that, noOthers on the act would refuse text, file, roles and the others as
// unknown. The replay happens before the refusal check, so either outcome leaves members up to
// date.
ImportChoices readChoices(Members& members) {
  std::vector<std::string> read;
  auto choices = importChoicesOf(members.object(), read);
  for (const auto& name : read) members.find(name);
  if (auto* why = std::get_if<std::string>(&choices)) throw Malformed{*why};
  return std::get<ImportChoices>(std::move(choices));
}

// Each standing needs a name and a rank; club is optional.
std::vector<RankingStanding> readStandings(const json& value) {
  if (!value.is_array()) throw Malformed{"the standings are not a list"};
  std::vector<RankingStanding> standings;
  for (const auto& item : value) {
    Members members(item, "a standing");
    RankingStanding standing;
    standing.name = members.text("name");
    standing.club = members.optionalText("club");
    const auto& rank = members.need("rank");
    // Any finite number above 0 is a rank, fractions such as 2.5 included; integers are read as
    // doubles.
    if (!rank.is_number() || !std::isfinite(rank.get<double>()) || rank.get<double>() <= 0)
      throw Malformed{"a standing's rank is not a number above 0"};
    standing.rank = rank.get<double>();
    members.noOthers();
    standings.push_back(std::move(standing));
  }
  return standings;
}

// `at` picks one of five columns, 0 to 4. Absent or null fencers, and an absent clear, leave the
// fill's defaults.
std::vector<RankingColumnFill> readFills(const json& value) {
  if (!value.is_array()) throw Malformed{"the columns are not a list"};
  std::vector<RankingColumnFill> fills;
  for (const auto& item : value) {
    Members members(item, "a ranking column");
    RankingColumnFill fill;
    fill.at = members.whole("at");
    if (fill.at < 0 || fill.at > 4) throw Malformed{"a ranking column is not one of the five"};
    fill.standings = readStandings(members.need("standings"));
    if (const auto* fencers = members.find("fencers"); fencers != nullptr && !fencers->is_null())
      fill.fencers = readTexts(*fencers, "the fencers");
    if (members.find("clear") != nullptr) fill.clear = members.flag("clear");
    members.noOthers();
    fills.push_back(std::move(fill));
  }
  return fills;
}

using Reader = std::function<EventAct(Members&)>;

// Built once on first use. Each key is the "act" text an object names, and must match that act's
// entry in actName. Readers do not check for leftover fields; parseEventAct does that after a
// reader returns.
const std::map<std::string, Reader, std::less<>>& readers() {
  static const std::map<std::string, Reader, std::less<>> table{
      {"here", [](Members& m) -> EventAct { return acts::Here{m.text("fencer"), m.flag("here")}; }},
      {"everyone_here", [](Members&) -> EventAct { return acts::EveryoneHere{}; }},
      {"nobody_here", [](Members&) -> EventAct { return acts::NobodyHere{}; }},
      {"fencer_add", [](Members& m) -> EventAct { return acts::FencerAdd{readFields(m.need("fields"))}; }},
      {"fencer_add_found", [](Members& m) -> EventAct { return acts::FencerAddFound{readFound(m.need("found"))}; }},
      {"fencer_save",
       [](Members& m) -> EventAct {
         // Reading into a local first fixes the order of reads. With several faulty fields, the
         // refusal names the fencer before the fields.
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
         // A round moves one place at a time, up or down.
         if (step != -1 && step != 1) throw Malformed{"the step is neither -1 nor 1"};
         return acts::RoundMove{at, step};
       }},
      {"round_hits",
       [](Members& m) -> EventAct {
         const int at = m.whole("at");
         // The hits are kept as typed text; the act decides whether they read as a number.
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
         // `to` must be present but may be null, which gives no value.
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
      {"pools_draw",
       [](Members& m) -> EventAct {
         auto stage = m.text("stage");
         return acts::PoolsDraw{std::move(stage), readSizes(m.need("sizes"))};
       }},
      {"pools_wheelchair",
       [](Members& m) -> EventAct {
         auto stage = m.text("stage");
         return acts::PoolsWheelchair{std::move(stage), m.flag("wheelchair")};
       }},
      {"draw_throw", [](Members& m) -> EventAct { return acts::DrawThrow{m.text("stage")}; }},
      {"draw_bring_back", [](Members& m) -> EventAct { return acts::DrawBringBack{m.text("stage")}; }},
      {"fencers_put_back", [](Members&) -> EventAct { return acts::FencersPutBack{}; }},
      {"late_add",
       [](Members& m) -> EventAct {
         auto stage = m.text("stage");
         auto fencer = m.text("fencer");
         return acts::LateAdd{std::move(stage), std::move(fencer), m.whole("pool")};
       }},
      {"late_remove",
       [](Members& m) -> EventAct {
         auto stage = m.text("stage");
         return acts::LateRemove{std::move(stage), m.text("fencer")};
       }},
      {"fencer_move",
       [](Members& m) -> EventAct {
         acts::FencerMove move;
         move.stage = m.text("stage");
         move.fencer = m.text("fencer");
         move.to = m.wholeOrNull("to");
         // `swap` must be present; null leaves the default, and anything else must be a text.
         if (!m.need("swap").is_null()) move.swap = m.text("swap");
         move.why = m.text("why");
         return move;
       }},
      {"move_back",
       [](Members& m) -> EventAct {
         auto stage = m.text("stage");
         return acts::MoveBack{std::move(stage), m.text("fencer")};
       }},
      {"place_set",
       [](Members& m) -> EventAct {
         acts::PlaceSet set;
         set.place = m.text("place");
         set.field = m.text("field");
         // Only these two fields of a place can be set by this act.
         if (set.field != "piste" && set.field != "referee") throw Malformed{"the field is neither piste nor referee"};
         set.text = m.text("text");
         set.referees = readReferees(m.need("referees"));
         return set;
       }},
      {"referees_give",
       [](Members& m) -> EventAct {
         auto stage = m.text("stage");
         return acts::RefereesGive{std::move(stage), readReferees(m.need("referees"))};
       }},
      {"pistes_free",
       [](Members& m) -> EventAct {
         auto stage = m.text("stage");
         return acts::PistesFree{std::move(stage), readTexts(m.need("pistes"), "the pistes")};
       }},
      {"bout_boxes",
       [](Members& m) -> EventAct {
         acts::BoutBoxes boxes;
         boxes.bout = m.text("bout");
         boxes.right = m.text("right");
         boxes.left = m.text("left");
         return boxes;
       }},
      {"bout_hits",
       [](Members& m) -> EventAct {
         acts::BoutHits hits;
         hits.bout = m.text("bout");
         hits.right = m.typed("right");
         hits.left = m.typed("left");
         return hits;
       }},
      {"bout_priority",
       [](Members& m) -> EventAct {
         acts::BoutPriority priority;
         priority.bout = m.text("bout");
         priority.hits = m.whole("hits");
         priority.winner = readSide(m.text("winner"));
         return priority;
       }},
      {"pool_out",
       [](Members& m) -> EventAct {
         acts::PoolOut out;
         out.stage = m.text("stage");
         out.fencer = m.text("fencer");
         out.status = m.text("status");
         // An empty status is accepted alongside the two named ones.
         if (out.status != "" && out.status != "withdrew" && out.status != "excluded")
           throw Malformed{"the status is not withdrew, excluded or empty"};
         return out;
       }},
      {"card_note",
       [](Members& m) -> EventAct {
         acts::CardNote card;
         card.fencer = m.text("fencer");
         card.colour = m.text("colour");
         card.at = m.text("at");
         return card;
       }},
      {"card_take_back", [](Members& m) -> EventAct { return acts::CardTakeBack{m.text("card")}; }},
      {"exclude_black", [](Members& m) -> EventAct { return acts::ExcludeBlack{m.text("fencer")}; }},
      {"settle",
       [](Members& m) -> EventAct {
         auto clash = m.text("clash");
         return acts::Settle{std::move(clash), m.text("entry")};
       }},
      {"undo", [](Members& m) -> EventAct { return acts::Undo{readPairs(m.need("record"))}; }},
      {"entries_import", [](Members& m) -> EventAct { return acts::EntriesImport{readChoices(m)}; }},
      {"entry_doubtful",
       [](Members& m) -> EventAct {
         acts::EntryDoubtful answer;
         answer.fencer = m.text("fencer");
         // The entry goes through FencerRecord::fromValue; an empty result is refused.
         const auto entry = engine::FencerRecord::fromValue(m.need("entry"));
         if (!entry) throw Malformed{"the entry is not a fencer"};
         answer.entry = *entry;
         answer.same = m.flag("same");
         return answer;
       }},
      {"rankings_set", [](Members& m) -> EventAct { return acts::RankingsSet{readTexts(m.need("sources"), "the sources")}; }},
      {"rankings_fill", [](Members& m) -> EventAct { return acts::RankingsFill{readFills(m.need("columns"))}; }},
      {"tableau_make", [](Members& m) -> EventAct { return acts::TableauMake{m.text("stage")}; }},
      {"tableau_throw", [](Members& m) -> EventAct { return acts::TableauThrow{m.text("stage")}; }},
      {"tableau_bring_back", [](Members& m) -> EventAct { return acts::TableauBringBack{m.text("stage")}; }},
      {"tableau_hits",
       [](Members& m) -> EventAct {
         acts::TableauHits hits;
         hits.place = m.text("place");
         hits.top = m.typed("top");
         hits.bottom = m.typed("bottom");
         return hits;
       }},
      {"tableau_priority",
       [](Members& m) -> EventAct {
         acts::TableauPriority priority;
         priority.place = m.text("place");
         priority.hits = m.whole("hits");
         priority.winner = readBoutSide(m.text("winner"));
         return priority;
       }},
      {"tableau_no_bout",
       [](Members& m) -> EventAct {
         auto place = m.text("place");
         return acts::TableauNoBout{std::move(place), readNoBout(m.text("choice"))};
       }},
      {"derive_create",
       [](Members& m) -> EventAct {
         acts::DeriveCreate create;
         create.stage = m.text("stage");
         create.slice = m.text("slice");
         create.selected = readTexts(m.need("selected"), "the selected fencers");
         create.into = m.text("into");
         return create;
       }},
      {"derive_refresh", [](Members&) -> EventAct { return acts::DeriveRefresh{}; }},
  };
  return table;
}


}  // namespace

// For example, refuse("the step is neither -1 nor 1") gives "This change can't be made: the step
// is neither -1 nor 1.".
ActRefusal refuse(std::string_view why) { return {"This change can't be made: " + std::string(why) + "."}; }

std::string_view actName(const EventAct& act) {
  // Sized by EventAct's alternatives and indexed by index(), so the names must follow the
  // variant's declaration order.
  static constexpr std::array<std::string_view, std::variant_size_v<EventAct>> names{
      "here",         "everyone_here", "nobody_here",  "fencer_add",       "fencer_add_found", "fencer_save",
      "fencer_remove", "names_hide_all", "names_show_all", "rounds_preset", "round_insert",     "round_remove",
      "round_move",   "round_hits",    "cut_keep",     "cut_percent",      "round_wheelchair", "round_alone",
      "round_exempt", "de_stop",       "de_repechage", "de_placement",     "pools_draw",       "pools_wheelchair",
      "draw_throw",   "draw_bring_back", "fencers_put_back", "late_add",     "late_remove",      "fencer_move",
      "move_back",    "place_set",     "referees_give", "pistes_free",     "bout_boxes",       "bout_hits",
      "bout_priority", "pool_out",     "card_note",    "card_take_back",   "exclude_black",    "settle",
      "undo",         "entries_import", "entry_doubtful", "rankings_set", "rankings_fill", "tableau_make",
      "tableau_throw", "tableau_bring_back", "tableau_hits", "tableau_priority", "tableau_no_bout",
      "derive_create", "derive_refresh"};
  return names[act.index()];
}

// The act name is read first, so an unknown name is refused before any other field is looked at.
// noOthers runs only after the reader's own checks pass.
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

// Applies the same standings checks outside an act, giving a refusal instead of throwing.
std::variant<std::vector<RankingStanding>, ActRefusal> parseStandings(const json& standings) {
  try {
    return readStandings(standings);
  } catch (const Malformed& malformed) {
    return refuse(malformed.why);
  }
}

nlohmann::ordered_json Message::toJson() const {
  nlohmann::ordered_json json{{"key", key}};
  // Values are left out when empty, so a message without values is just its key.
  if (!values.empty()) json["values"] = values;
  return json;
}

// Writes the pairs and label shape that readPairs accepts back in an undo act.
nlohmann::ordered_json UndoRecord::toJson() const {
  auto list = nlohmann::ordered_json::array();
  for (const auto& pair : pairs) list.push_back(nlohmann::ordered_json{{"key", pair.key}, {"value", pair.value}});
  return nlohmann::ordered_json{{"pairs", std::move(list)}, {"label", label.toJson()}};
}

}  // namespace varnel::event
