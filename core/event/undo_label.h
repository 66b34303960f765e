#pragma once
// How the undo button names a batch: by the first key of its record, the first pattern of a fixed
// list that the key matches, with the number of pairs as `count` (the catalogue picks the plural).

#include <span>

#include "core/event/event_contract.h"

namespace varnel::event {

// {key: "undo_check_in", values: {count: 3}} for three `present` facts.
Message undoLabel(std::span<const facts::FactPair> pairs);

}  // namespace varnel::event
