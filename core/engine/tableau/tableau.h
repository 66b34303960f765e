#pragma once
// A direct-elimination stage as every device sees it: rebuilt from the `tableau` fact of the
// stage and the `de` results of its bouts, never stored itself.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine/pools/pool_round.h"  // PlaceWhere
#include "core/engine/pools/pool_round_fencers.h"

namespace varnel::engine {

// The parts of a `de` round of the event's format that a tableau needs; the stage's `tableau`
// fact, copied from the round when it was drawn, takes precedence over them.
struct TableauRoundSpec {
  int hits = 15;
  bool third = false;
  std::optional<int> placement{};  // 4, 8, 16 or 32: placement bouts for every place down to it
  std::optional<int> repechage{};  // 16, 32 or 64
  std::optional<int> exempt{};
  std::optional<int> to{};  // fence until this many remain; none: to the final
  bool operator==(const TableauRoundSpec&) const = default;
};

enum class BoutSide { Top, Bottom };

std::string_view boutSideName(BoutSide side);  // "top", "bottom"

struct TableauBout {
  std::string key;   // "64/1", "r/2/3", "f/8/1", "p/5-8/4/2", "3/1"
  std::string name;  // its table's name
  int number = 0;    // 1-based within its table
  std::optional<SeededFencer> top;
  std::optional<SeededFencer> bottom;
  bool bye = false;
  std::optional<std::array<int, 2>> hits;  // top's, bottom's as stored; none when decided unfenced
  std::optional<BoutSide> winner;
  std::optional<OutStatus> out;  // the loser withdrew or was excluded
  std::string place;             // "de/{tableau}/{key}", the place of its `where` fact
  PlaceWhere where;
  bool operator==(const TableauBout&) const = default;
};

struct TableauTable {
  int size = 0;
  std::string name;
  std::vector<TableauBout> bouts;
  bool operator==(const TableauTable&) const = default;
};

struct TableauRepechageRound : TableauTable {
  std::string id;  // "r-{n}"
  int round = 0;
  bool waiting = false;
  bool operator==(const TableauRepechageRound&) const = default;
};

struct TableauPlacement : TableauTable {
  std::string id;  // "3", or "p-{from}-{to}-{size}"
  int from = 0;
  int to = 0;
  bool operator==(const TableauPlacement&) const = default;
};

struct TableauSwap {
  std::string round;
  SeededFencer moved;
  SeededFencer swappedWith;
  bool operator==(const TableauSwap&) const = default;
};

struct TableauPlace {
  int place = 0;
  SeededFencer fencer;
  std::string note;  // "Withdrew", or empty
  bool operator==(const TableauPlace&) const = default;
};

struct Tableau {
  std::string id;
  int to = 1;                        // 1: fenced to the final; else how many advance
  std::optional<int> repechageFrom;  // the table whose losers start the repechage
  std::optional<int> placement;      // placement bouts down to this place
  std::vector<SeededFencer> seeds;
  std::vector<SeededFencer> advancing;  // only when `to` is above 1
  std::vector<std::string> exempt;      // exempt ids not seeded here, waiting for a later stage

  std::vector<TableauTable> tables;  // main tables, largest first
  std::vector<TableauRepechageRound> repechage;
  std::vector<TableauTable> final;  // the final of 8 after a repechage
  bool finalWaiting = false;
  std::vector<TableauPlacement> placements;
  std::optional<TableauBout> third;
  std::vector<TableauSwap> swaps;

  std::vector<TableauBout> ready;  // both fencers known, no winner yet
  int remaining = 0;               // bouts that are not byes and have no winner, waiting ones too
  bool finished = false;

  std::vector<TableauPlace> places;
  std::vector<NotedFencer> unplaced;
  std::vector<NotedFencer> eliminatedAll;  // placed here, then eliminated before this stage
  std::vector<NotedFencer> unplacedAll;
  bool stale = false;  // the stage before changed after this tableau was drawn
  bool operator==(const Tableau&) const = default;
};

}  // namespace varnel::engine
