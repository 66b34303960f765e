#pragma once
// Events created from a stage of another event: which fencers a stage offers, the slice taken,
// and whether what was taken still matches the stage.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine/stages/event_stages.h"
#include "core/facts/fact_map.h"

namespace varnel::engine {

// An event made from a stage's fencers needs at least this many: one fencer cannot fence anyone.
inline constexpr std::size_t fewestForDerivedEvent = 2;

enum class CandidateGroup { Advanced, Eliminated };
std::string_view candidateGroupName(CandidateGroup group);  // "advanced", "eliminated"

struct StageCandidate {
  SeededFencer fencer;
  std::optional<int> place;
  CandidateGroup group = CandidateGroup::Advanced;
  bool operator==(const StageCandidate&) const = default;
};

struct StageCandidates {
  std::string draw;
  bool complete = false;
  std::vector<StageCandidate> candidates;
  bool operator==(const StageCandidates&) const = default;
};

StageCandidates stageCandidates(const Stage& stage);

struct SliceFencer {
  std::string id;
  FencerRecord details;  // fencerDetails of the fencer's record
  bool operator==(const SliceFencer&) const = default;
};

struct SourceSlice {
  std::string draw;
  std::vector<std::string> order;
  std::vector<SliceFencer> fencers;
  bool operator==(const SourceSlice&) const = default;
};

// `slice`: "all", "advanced", "eliminated", "men", "women" or "selected" (only `selected` ids).
SourceSlice sourceSlice(const Stage& stage, std::string_view slice, std::span<const std::string> selected);

// The `source` fact of an event made from another event's stage.
struct EventSource {
  std::string event;
  int stage = 0;
  std::string draw;
  std::string slice;
  std::vector<std::string> order;
  bool operator==(const EventSource&) const = default;
};

struct SourceStatus {
  EventSource source;
  std::optional<Stage> parentStage;
  bool stale = false;
  std::string currentDraw;
  std::vector<std::string> currentOrder;
  std::vector<SliceFencer> currentFencers;
};

// Nothing when the event has no valid source (none, itself, stage below 1, or a loop).
std::optional<SourceStatus> sourceStatus(const facts::FactMap& facts, std::string_view event);

}  // namespace varnel::engine
