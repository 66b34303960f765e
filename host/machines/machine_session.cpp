#include "host/machines/machine_session.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "core/cyrano/format.h"
#include "core/cyrano/parse.h"
#include "core/cyrano/vocabulary.h"
#include "core/engine/fencers/collation.h"
#include "core/engine/pistes/piste_occupancy.h"
#include "core/i18n/languages.h"
#include "core/i18n/paths.h"
#include "core/machines/strips.h"
#include "host/store/store_failure.h"

namespace varnel::machines {
namespace {

using nlohmann::ordered_json;

// The next time of a timer that came due at `now`: one period on, or, when the timer fell behind
// (a long wait on the domain thread), one period from now, so missed rounds are not made up at once.
std::int64_t advance(std::int64_t next, std::int64_t period, std::int64_t now) {
  next += period;
  return next <= now ? now + period : next;
}

// What the hall screens must see at once: the state, a score, a lamp.
bool showsChange(const cyrano::CyranoMessage& before, const cyrano::CyranoMessage& after) {
  const auto side = [](const cyrano::CyranoFencer& a, const cyrano::CyranoFencer& b) {
    return a.score != b.score || a.light != b.light || a.white != b.white;
  };
  return before.state != after.state || side(before.right, after.right) || side(before.left, after.left);
}

std::string textMember(const nlohmann::json& record, const char* name) {
  const auto found = record.find(name);
  return found != record.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The catalogue key of the state's words, or null for a letter that shows nothing.
ordered_json stateKeyOf(std::string_view state) {
  const auto key = cyrano::stateMessageKey(state);
  return key ? ordered_json(std::string(*key)) : ordered_json();
}

ordered_json rowSide(const cyrano::CyranoFencer& fencer) {
  return {{"name", fencer.name}, {"score", fencer.score}};
}

}  // namespace

MachineSession::MachineSession(SessionInputs inputs, nlohmann::ordered_json status, store::CompetitionStore* store,
                               SessionEffects effects, std::int64_t now)
    : inputs_(std::move(inputs)),
      status_(std::move(status)),
      store_(inputs_.id.empty() ? nullptr : store),
      effects_(std::move(effects)),
      clock_(now),
      nextGreeting_(now + greetingPeriod),
      nextClock_(now + clockPeriod),
      nextSync_(now + syncPeriod) {}

void MachineSession::setCompetition(const nlohmann::json& record) {
  if (!record.is_object()) return;
  competition_ = record;
  changed();
}

void MachineSession::takeMachines(const MachineSession& previous) {
  for (const auto& [piste, memory] : previous.pistes_) {
    auto& kept = pistes_[piste];
    kept.protocol = memory.protocol;
    kept.heard = memory.heard;
    kept.report = memory.report;
  }
  changed();
}

void MachineSession::receive(std::string piste, std::string text, std::int64_t now) {
  queue_.push_back({std::move(piste), std::move(text), now});
  // A message that arrives while one is handled (an effect that turns back to the session) waits
  // its turn: two reports of one machine are never answered out of order.
  if (handling_) return;
  handling_ = true;
  while (!queue_.empty()) {
    const auto next = std::move(queue_.front());
    queue_.pop_front();
    try {
      handle(next);
    } catch (const std::exception&) {
      // The message is dropped; the machine's repetition or the next message is answered afresh.
    }
  }
  handling_ = false;
  changed();
}

void MachineSession::handle(const Heard& heard) {
  const auto parsed = cyrano::parseCyrano(heard.text);
  if (!parsed) return;
  auto& memory = pistes_[heard.piste];
  const auto previous = memory.report;
  const auto message = receiveMessage(memory, *parsed, heard.now);
  if (message.command == "INFO") askPost(!previous || showsChange(*previous, message), heard.now);
  if (store_ == nullptr || !needsAnswer(message)) return;
  answer(heard.piste, message);
}

void MachineSession::answer(const std::string& piste, const cyrano::CyranoMessage& message) {
  const auto bouts = boutsOnPiste(schedules(), piste);
  noBouts_[piste] = bouts.empty();
  auto& memory = pistes_[piste];
  // The piste's memory moves on only once what the answer records is stored: a failed write
  // abandons the message, and the machine's repetition is answered afresh.
  auto next = memory;
  const auto reply = answerPiste(next, bouts, message);
  if (!reply.record.empty()) {
    if (store::failed(store_->write(reply.record))) return;
    if (effects_.written) effects_.written();
  }
  memory = std::move(next);
  // An "ACK" thus leaves only once the result is on this laptop's disk.
  if (effects_.send)
    for (const auto& text : reply.send) effects_.send(piste, text);
}

void MachineSession::tick(std::int64_t now) {
  if (now >= nextGreeting_) {
    nextGreeting_ = advance(nextGreeting_, greetingPeriod, now);
    if (effects_.send)
      for (const auto& [piste, memory] : pistes_) effects_.send(piste, cyrano::helloMessage(piste, memory.protocol));
  }
  if (now >= nextSync_) {
    nextSync_ = advance(nextSync_, syncPeriod, now);
    if (store_ != nullptr && effects_.sync) effects_.sync();
  }
  if (throttle_.due(now)) post(now);
  if (now >= nextClock_) {
    nextClock_ = advance(nextClock_, clockPeriod, now);
    clock_ = now;
    changed();
  }
}

void MachineSession::askPost(bool forced, std::int64_t now) {
  if (inputs_.id.empty() || !effects_.signedIn || !effects_.signedIn()) return;
  if (throttle_.ask(forced, now)) post(now);
}

void MachineSession::post(std::int64_t now) {
  throttle_.posted(now);
  ordered_json pistes = ordered_json::array();
  for (const auto& entry : pistes_) {
    const auto& memory = entry.second;
    if (memory.report) pistes.push_back(ordered_json(stripJson(machineStrip(*memory.report, memory.heard.value_or(now)))));
  }
  if (pistes.empty() || !effects_.post) return;
  effects_.post(ordered_json{{"pistes", std::move(pistes)}});
}

std::vector<MachineEvent> MachineSession::events() const {
  if (competition_ && competition_->contains("events")) return machineEventsOf((*competition_)["events"]);
  return store_ != nullptr ? machineEventsInFacts(store_->log().map()) : std::vector<MachineEvent>{};
}

const std::vector<EventSchedule>& MachineSession::schedules() const {
  auto events = this->events();
  // The log only grows: a version written or merged since changes its size.
  const auto logSize = store_->log().entries().size();
  if (!schedules_ || schedules_->logSize != logSize || schedules_->events != events) {
    auto made = eventSchedules(store_->log().map(), events);
    schedules_ = KeptSchedules{logSize, std::move(events), std::move(made)};
  }
  return schedules_->schedules;
}

void MachineSession::changed() const {
  if (effects_.changed) effects_.changed();
}

const PisteMemory* MachineSession::piste(std::string_view name) const {
  const auto found = pistes_.find(name);
  return found == pistes_.end() ? nullptr : &found->second;
}

bool MachineSession::noBouts(std::string_view name) const {
  const auto found = noBouts_.find(name);
  return found != noBouts_.end() && found->second;
}

nlohmann::ordered_json MachineSession::view() const {
  const nlohmann::json record = competition_ && competition_->contains("competition") && (*competition_)["competition"].is_object()
                                    ? (*competition_)["competition"]
                                    : nlohmann::json::object();

  // Rows: the pistes that sent a report, in natural order ("2" before "10").
  const auto collator = engine::rootCollator(engine::Collation::Pistes);
  std::vector<std::pair<std::string, const std::string*>> reported;
  for (const auto& [piste, memory] : pistes_)
    if (memory.report) reported.emplace_back(engine::sortKey(collator.get(), piste), &piste);
  std::ranges::stable_sort(reported, {}, &std::pair<std::string, const std::string*>::first);
  ordered_json rows = ordered_json::array();
  std::vector<StripRecord> machine;
  for (const auto& sorted : reported) {
    const auto* piste = sorted.second;
    const auto& memory = pistes_.find(*piste)->second;
    const auto& report = *memory.report;
    rows.push_back({{"piste", *piste},
                    {"state", report.state},
                    {"stateKey", stateKeyOf(report.state)},
                    {"right", rowSide(report.right)},
                    {"left", rowSide(report.left)},
                    {"stopwatch", report.stopwatch},
                    {"heard", memory.heard.value_or(clock_)},
                    {"noBouts", noBouts(*piste)}});
    machine.push_back(machineStrip(report, memory.heard.value_or(clock_)));
  }

  std::vector<std::string> pistes;
  std::vector<StripRecord> scheduled;
  if (store_ != nullptr) {
    pistes = engine::usedPistes(store_->log().map());
    scheduled = scheduledStrips(schedules(), clock_);
  }
  if (pistes.empty()) pistes = inputs_.venuePistes;

  ordered_json hall = nullptr;
  const auto slug = textMember(record, "slug");
  if (!inputs_.venueHallUrl.empty()) {
    hall = inputs_.venueHallUrl;
  } else if (const auto published = record.find("published");
             published != record.end() && *published == true && !slug.empty() && inputs_.serviceBase) {
    hall = *inputs_.serviceBase + i18n::localisedPath("/live/" + slug + "/pistes", i18n::languageOf(inputs_.language));
  }

  ordered_json strips = ordered_json::array();
  for (const auto& strip : liveStrips(machine, scheduled, clock_)) {
    // The board words the state as the table does, from the host's vocabulary.
    auto shown = ordered_json(stripJson(strip));
    shown["stateKey"] = stateKeyOf(strip.state);
    strips.push_back(std::move(shown));
  }

  return {{"status", status_},
          {"competition", textMember(record, "name")},
          {"clock", clock_},
          {"rows", std::move(rows)},
          {"setup", {{"pistes", pistes}, {"hallUrl", std::move(hall)}}},
          {"strips", std::move(strips)}};
}

}  // namespace varnel::machines
