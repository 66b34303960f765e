#pragma once
// The bouts a piste's machine can be given, worked out from the competition's facts.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/cyrano/message.h"
#include "core/engine/fencers/fencer_record.h"
#include "core/engine/pools/pool_round_fencers.h"
#include "core/engine/stages/event_stages.h"
#include "core/facts/fact_map.h"

namespace varnel::machines {

// One event of the competition as the competition record lists it.
struct MachineEvent {
  std::string id;
  std::string weapon;  // "foil", "epee", "sabre", or anything else
  std::string title;   // empty when the event has none
  bool operator==(const MachineEvent&) const = default;
};

enum class MachineSide { Right, Left };

// Where a pool bout's result is written: the `bout` fact of the draw, or the `out` fact.
struct PoolRecording {
  std::string event;
  std::string draw;
  bool operator==(const PoolRecording&) const = default;
};

// Where a tableau bout's result is written: the `de` fact of the bout's key.
struct TableauRecording {
  std::string event;
  std::string tableau;
  std::string key;
  bool operator==(const TableauRecording&) const = default;
};

using Recording = std::variant<PoolRecording, TableauRecording>;

struct MachineBout {
  std::string compe;
  std::string phase;
  std::string poultab;
  std::string match;
  std::string weapon;   // "F", "E", "S" or empty
  std::string referee;  // of the bout's place
  engine::EventFencer right;
  engine::EventFencer left;
  std::optional<std::array<int, 2>> hits;  // right's, left's
  std::optional<MachineSide> winner;
  std::optional<engine::OutStatus> out;  // stored with a tableau bout's result
  Recording record;
  bool operator==(const MachineBout&) const = default;

  std::string key() const;       // compe/phase/poultab/match
  std::string groupKey() const;  // compe/phase/poultab
};

// The same keys from a machine's own fields.
std::string boutKeyOf(const cyrano::CyranoMessage& message);
std::string groupKeyOf(const cyrano::CyranoMessage& message);

// "F", "E", "S" for foil, epee, sabre; empty for anything else.
std::string weaponLetter(std::string_view weapon);

// Piste names typed by organisers and set on machines match trimmed and without regard to case.
bool samePiste(std::string_view a, std::string_view b);

// The bouts that the competition put on a piste, event by event in the competition's order, stage
// by stage; in a pool the bout list's order (annulled bouts left out but counted in `match`), in a
// tableau the order its sections are fenced in, byes and bouts still missing a fencer left out.
std::vector<MachineBout> boutsOnPiste(const facts::FactMap& facts, std::span<const MachineEvent> events,
                                      std::string_view piste);

// An event with its stages as eventStages gives them: what the bouts on a piste and the scheduled
// strips are read from. Working the stages out is the costly part, so a machines session keeps
// them while its log and its events stay as they were.
struct EventSchedule {
  MachineEvent event;
  std::vector<engine::Stage> stages;
};

std::vector<EventSchedule> eventSchedules(const facts::FactMap& facts, std::span<const MachineEvent> events);

std::vector<MachineBout> boutsOnPiste(std::span<const EventSchedule> schedules, std::string_view piste);

// The competition's events as a competition record lists them ({id, weapon, title?}); entries
// without a text id are passed over.
std::vector<MachineEvent> machineEventsOf(const nlohmann::json& events);

// Every event of a fact map that has a drawn round, by id, weapon unknown: for a log read without
// its competition record.
std::vector<MachineEvent> machineEventsInFacts(const facts::FactMap& facts);

}  // namespace varnel::machines
