#pragma once
// The event's clashes, worded for the questions that settle them.

#include <string_view>

#include <nlohmann/json.hpp>

#include "core/facts/fact_map.h"

namespace varnel::views {

// For every key of the event that devices disagree about, in map order: `key`, `what` (the
// fixed English of what it is about) and `heads`, each `id`, `device` (the id's device part),
// `at`, `value` and `says` (how the value reads, fixed English).
nlohmann::ordered_json clashesJson(const facts::FactMap& facts, std::string_view event);

}  // namespace varnel::views
