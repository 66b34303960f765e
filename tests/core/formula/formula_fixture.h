#pragma once
// Events' facts for formula tests, written as the pages write them.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/engine/formula/formula_rounds.h"
#include "core/facts/fact_keys.h"
#include "core/facts/fact_log.h"

namespace varnel::engine::testing {

using nlohmann::json;
namespace keys = facts::factKeys;

// "f007": family names sort like the ids, so the event's fencer list is in id order.
inline std::string fencerId(int number) {
  std::string digits = std::to_string(number);
  return "f" + std::string(digits.size() < 3 ? 3 - digits.size() : 0, '0') + digits;
}

inline std::vector<std::string> fencerIds(int first, int last) {
  std::vector<std::string> ids;
  for (int n = first; n <= last; ++n) ids.push_back(fencerId(n));
  return ids;
}

// Rounds written as JSON text, the shape of the `rounds` fact.
inline Rounds rounds(const std::string& text) { return roundsFromJson(json::parse(text)); }
inline std::string text(const Rounds& list) { return roundsToJson(list).dump(); }

// One competition's log; events are named by the caller.
class Competition {
 public:
  static constexpr const char* event = "0e4c1b6a-3d2f-4a8e-9b1c-7f5d2e8a4c10";

  void put(const std::string& key, json value) {
    log_.write(key, std::move(value), "2025-05-01T10:00:00.000Z");
  }

  // Entered and checked in; `details` are merged into the fencer record.
  void fencer(const std::string& id, const json& details = json::object(), bool present = true,
              const std::string& in = event) {
    json record{{"given", "Ann"}, {"family", "Fam" + id}};
    record.update(details);
    put(keys::fencer(in, id), record);
    put(keys::present(in, id), present);
  }

  void setRounds(const std::string& list, const std::string& in = event) {
    put(keys::rounds(in), json::parse(list));
  }

  facts::FactMap map() const { return log_.read(); }

 private:
  facts::FactLog log_{"local.0a1b2c3d"};
};

}  // namespace varnel::engine::testing
