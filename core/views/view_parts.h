#pragma once
// The event's view in named parts, each computed alone from the event derived once, so that an
// answer to one action can carry only the parts that changed. A part's members are the view's
// members of the same names:
//   "frame"        `tabs`, `defaultTab`, `next` (frame_part.h)
//   "fencers"      `fencers`, `exemptNow`, `notDrawnIn` (all change as fencers are entered and
//                  checked in), `rankingColumns`, `rankings`, `poolsDrawn`
//   "format"       `rounds`, `preset`, and the format editor's members (format_editor.h)
//   "stage/{id}"   one element of `stages`, by the stage's tab id ("stage/pools", "stage/elimination-2")
//   "results"      `results`
//   "cards"        `cards`, `blackCards`, `cardBouts` (event_cards.h)
//   "clashes"      `clashes`
//   "status"       `event`, `source`, `placement`: how far the event has gone as a whole
// A part's version is a hash of its text, so a page holding a version learns whether the part
// changed without being sent it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/engine/stages/derived_event.h"
#include "core/facts/fact_map.h"

namespace varnel::views {

struct ViewPart {
  std::string name;
  // An object of the part's members; for a stage, the stage's own object.
  nlohmann::ordered_json value;
};

// The names of the event's parts: frame, status, fencers, format, each stage in order, results,
// cards, clashes.
std::vector<std::string> viewPartNames(const engine::DerivedEvent& event);

// One part, or nothing for a name the event has no part of.
std::optional<nlohmann::ordered_json> viewPart(const engine::DerivedEvent& event, const facts::FactMap& facts,
                                               std::string_view name);

// Every part, in viewPartNames order.
std::vector<ViewPart> viewParts(const engine::DerivedEvent& event, const facts::FactMap& facts);

// 16 lowercase hexadecimal digits: the 64-bit FNV-1a hash of the part's compact text (as the
// view is sent). The same part gives the same version in every run and on every machine.
std::string partVersion(const nlohmann::ordered_json& part);

}  // namespace varnel::views
