#pragma once
// One live card per piste for the hall screens: from the machines' reports, and for pistes whose
// machine is silent, from the competition's own schedule.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/cyrano/message.h"
#include "core/facts/fact_map.h"
#include "core/machines/machine_bout.h"

namespace varnel::machines {

struct StripSide {
  std::string name{};
  std::string nation{};
  std::string score{};
  std::string status{};  // "V", "D", "U", ...
  bool yellow = false;
  bool red = false;
  bool light = false;
  bool white = false;
  std::string pcard{};  // empty, or the machine's penalty card code
  bool operator==(const StripSide&) const = default;
};

struct StripRecord {
  std::string piste{};  // trimmed
  std::string state{};  // "F", "H", "P", "E", "W"
  std::string weapon{};
  std::string stopwatch{};
  std::string priority{};
  std::string context{};  // what is fenced
  StripSide right{};
  StripSide left{};
  std::string source{};  // "machine" or "log"
  std::int64_t updatedAt = 0;  // milliseconds since 1970
  bool operator==(const StripRecord&) const = default;
};

// A machine strip counts for the board this long after it was heard.
inline constexpr std::int64_t stripFreshness = 120'000;

// A machine's report as a strip. Without a context, what is fenced is read from `poultab`: "A32"
// gives "T32", "3" gives "3rd", a pool "2" with match "7" gives "Pool 2 · #7".
StripRecord machineStrip(const cyrano::CyranoMessage& message, std::int64_t heard, std::string_view context = {});

// The strips the schedule gives: per piste, the current bout of the pool or tableau on it (the
// first not yet fenced, or the last one), one strip per piste, in natural piste order.
std::vector<StripRecord> scheduledStrips(const facts::FactMap& facts, std::span<const MachineEvent> events,
                                         std::int64_t now);
std::vector<StripRecord> scheduledStrips(std::span<const EventSchedule> schedules, std::int64_t now);

// The scheduled strips with each machine strip heard within `freshness` in its piste's place
// (keeping the schedule's context when it has one), in natural piste order.
std::vector<StripRecord> liveStrips(std::span<const StripRecord> machine, std::span<const StripRecord> scheduled,
                                    std::int64_t now, std::int64_t freshness = stripFreshness);

// The record as posted to the service and given to the strip board.
nlohmann::json stripJson(const StripRecord& strip);

}  // namespace varnel::machines
