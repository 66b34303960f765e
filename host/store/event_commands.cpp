#include "host/store/event_commands.h"

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

#include "core/event/entry_import_reading.h"
#include "core/event/event_acts.h"
#include "core/event/ranking_match.h"
#include "core/event/undo_label.h"
#include "core/json/bounded_json.h"
#include "core/views/view_parts.h"

namespace varnel::store {

namespace {

using bridge::Answer;
using bridge::Refusal;

Answer partsAnswer(const engine::DerivedEvent& event, const facts::FactMap& facts, const PartVersions& versions,
                   views::PartsMemo& memo) {
  Answer order = Answer::array();
  Answer parts = Answer::object();
  const auto held = [&](std::string_view name, std::string_view version) {
    const auto found = versions.find(name);
    return found != versions.end() && found->second == version;
  };
  auto versioned = memo.parts(event, facts, held);
  // An object's members cannot be moved when it grows (their names are const), so growing would
  // copy every part already in it: room for all of them is made first.
  parts.get_ref<Answer::object_t&>().reserve(versioned.size());
  for (auto& part : versioned) {
    order.push_back(part.name);
    if (!part.value) continue;
    auto& sent = parts[part.name];
    sent["version"] = std::move(part.version);
    sent["value"] = std::move(*part.value);
  }
  Answer answer = Answer::object();
  // with room for what an act's answer adds: undo, status, and refused, problem, level or told
  answer.get_ref<Answer::object_t&>().reserve(6);
  answer["order"] = std::move(order);
  answer["parts"] = std::move(parts);
  return answer;
}

}  // namespace

void EventMemo::forEvent(std::string_view event) {
  if (event == event_) return;
  event_ = std::string(event);
  derived_.reset();
  parts_ = views::PartsMemo();
}

const engine::DerivedEvent& EventMemo::derived(const CompetitionStore& store, std::string_view event) {
  forEvent(event);
  const auto& entries = store.log().entries();
  const auto size = entries.size();
  if (!derived_ || size != logSize_) {
    // The log only grows, so what changed since the last derivation is the entries after it: a
    // score, the usual act, leaves the fencers as they were read.
    const bool fencersKept = derived_ && size > logSize_ &&
                             std::none_of(entries.begin() + static_cast<std::ptrdiff_t>(logSize_), entries.end(),
                                          [&](const facts::LogEntry& entry) {
                                            return engine::readsFencers(event, entry.key.view());
                                          });
    derived_ = fencersKept ? engine::deriveEvent(store.log().map(), event, std::move(derived_->fencers))
                           : engine::deriveEvent(store.log().map(), event);
    logSize_ = size;
  }
  return *derived_;
}

views::PartsMemo& EventMemo::parts(std::string_view event) {
  forEvent(event);
  return parts_;
}

bridge::Outcome entriesPreviewOutcome(const CompetitionStore& store, std::string_view event, const nlohmann::json& args,
                                      EventMemo& memo) {
  std::vector<std::string> read;
  auto choices = event::importChoicesOf(args, read);
  if (std::holds_alternative<std::string>(choices)) return Refusal{"Malformed arguments for entries_preview"};
  const auto text = [&](const char* name) {
    const auto found = args.find(name);
    return found != args.end() && found->is_string() ? found->get<std::string>() : std::string();
  };
  const auto& derived = memo.derived(store, event);
  const bool drawn = std::any_of(derived.stages.begin(), derived.stages.end(),
                                 [](const engine::Stage& stage) { return stage.drawn.has_value(); });
  return event::importPreview(event::readImport(std::get<event::ImportChoices>(choices)), derived.fencers, drawn,
                              text("weapon"), text("gender"));
}

bridge::Outcome rankingsStatusOutcome(const CompetitionStore& store, std::string_view event,
                                      const nlohmann::json& standings, EventMemo& memo) {
  auto parsed = event::parseStandings(standings);
  if (std::holds_alternative<event::ActRefusal>(parsed)) return Refusal{"Malformed arguments for rankings_status"};
  const auto status = event::rankingStatus(memo.derived(store, event).fencers,
                                           std::get<std::vector<event::RankingStanding>>(parsed));
  return Answer{{"found", status.found}, {"of", status.of}, {"missing", status.missing}, {"unsure", status.unsure}};
}

bridge::Outcome eventExportOutcome(const CompetitionStore& store, std::string_view event, exports::ExportFormat format,
                                   const std::function<exports::ExportDetails()>& details, EventMemo& memo) {
  const auto named = format == exports::ExportFormat::Xml ? details() : exports::ExportDetails{};
  return Answer{{"text", exports::exportText(memo.derived(store, event), format, named)}};
}

nlohmann::ordered_json idleStatus() {
  return {{"waiting", 0}, {"refused", 0}, {"events", nullptr}, {"problem", nullptr}, {"running", false}};
}

Answer eventViewAnswer(const CompetitionStore& store, std::string_view event, const PartVersions& versions,
                       EventMemo& memo) {
  const auto& derived = memo.derived(store, event);
  return partsAnswer(derived, store.log().map(), versions, memo.parts(event));
}

bridge::Outcome eventActOutcome(CompetitionStore& store, std::string_view event, const nlohmann::json& act,
                                const PartVersions& versions, const EventActHooks& hooks, EventMemo& memo) {
  auto parsed = event::parseEventAct(act);
  if (auto* refusal = std::get_if<event::ActRefusal>(&parsed)) return Refusal{refusal->text};

  std::vector<facts::FactPair> pairs;
  bool undoable = false;
  std::optional<event::Message> label;
  Answer told = nullptr;
  {
    const auto& facts = store.log().map();
    const auto& derived = memo.derived(store, event);
    const auto now = hooks.clock ? hooks.clock() : std::chrono::system_clock::now();
    const auto& eventAct = std::get<event::EventAct>(parsed);
    // Only a card notes who gave it; no other act reads the device's records for the name.
    const bool named = hooks.account && std::holds_alternative<event::acts::CardNote>(eventAct);
    auto built = event::actBatch(eventAct, event::ActContext{facts, derived, hooks.random, isoTime(now),
                                                             named ? hooks.account() : std::string(), &store.log()});
    // The event as it stands does not allow the act (a locked round, a fencer drawn in meanwhile):
    // nothing is written, and the page is told so beside the view as it now is, which tells it
    // apart from a batch that could not be stored.
    // Typed values that make no change (an unreadable score, a refused move) are answered the
    // same way, with the message to show where they were typed, or the level score to ask about.
    if (!std::holds_alternative<event::ActBatch>(built)) {
      auto answer = eventViewAnswer(store, event, versions, memo);
      answer["undo"] = nullptr;
      answer["status"] = hooks.status ? hooks.status() : idleStatus();
      if (auto* refusal = std::get_if<event::ActRefusal>(&built)) answer["refused"] = refusal->text;
      if (auto* problem = std::get_if<event::ActProblem>(&built)) answer["problem"] = problem->message.toJson();
      if (auto* level = std::get_if<event::ActLevel>(&built)) answer["level"] = level->hits;
      return answer;
    }
    auto& batch = std::get<event::ActBatch>(built);
    pairs = std::move(batch.pairs);
    undoable = batch.undoable;
    label = std::move(batch.label);
    told = std::move(batch.told);
  }
  for (const auto& pair : pairs)
    if (!bounded::nestsWithin(pair.value, bounded::maxValueDepth)) return Refusal{std::string(bounded::tooDeepText)};

  Answer undo = nullptr;
  if (!pairs.empty()) {
    auto stored = store.write(pairs);
    if (auto* failure = std::get_if<Failure>(&stored)) return Refusal{failure->text};
    if (hooks.written) hooks.written();
    if (undoable) {
      auto& record = std::get<StoredBatch>(stored).undo;
      undo = event::UndoRecord{record, label ? std::move(*label) : event::undoLabel(record)}.toJson();
    }
  }
  auto answer = eventViewAnswer(store, event, versions, memo);
  answer["undo"] = std::move(undo);
  answer["status"] = hooks.status ? hooks.status() : idleStatus();
  if (!told.is_null()) answer["told"] = std::move(told);
  return answer;
}

}  // namespace varnel::store
