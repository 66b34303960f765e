#pragma once
// Acts run against a small event's facts as they stand, and their results written as one line each,
// so that a table of cases compares texts.

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/engine/stages/derived_event.h"
#include "core/event/event_acts.h"
#include "core/facts/fact_log.h"

namespace varnel::event::testing {

// The time every act here is made at.
inline constexpr const char* actTime = "2026-05-01T09:00:00.000Z";

// The act read and turned into its batch, or its refusal. New ids come from a source whose every
// draw gives the same bits: its first id reads "fedcba98", and ids drawn later must still differ.
inline ActResult runAct(const facts::FactLog& log, std::string_view event, const nlohmann::json& act,
                        const std::string& by = "") {
  auto parsed = parseEventAct(act);
  if (auto* refusal = std::get_if<ActRefusal>(&parsed)) return *refusal;
  const auto map = log.read();
  const auto derived = engine::deriveEvent(map, event);
  return actBatch(std::get<EventAct>(parsed),
                  ActContext{map, derived, [] { return std::uint64_t{0x0123456789abcdefULL}; }, actTime, by});
}

// A batch as "key after event/{id}/=value;" per pair, a refusal as "refused: …", a problem as
// "problem: {message}", a level score as "level: N".
inline std::string describe(const ActResult& result) {
  if (const auto* refusal = std::get_if<ActRefusal>(&result)) return "refused: " + refusal->text;
  if (const auto* problem = std::get_if<ActProblem>(&result)) return "problem: " + problem->message.toJson().dump();
  if (const auto* level = std::get_if<ActLevel>(&result)) return "level: " + std::to_string(level->hits);
  std::string text;
  for (const auto& pair : std::get<ActBatch>(result).pairs) {
    const auto key = std::string(pair.key);
    text += key.substr(key.find('/', 6) + 1) + "=" + pair.value.dump() + ";";
  }
  return text;
}

}  // namespace varnel::event::testing
