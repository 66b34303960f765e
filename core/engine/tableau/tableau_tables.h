#pragma once
// The main tables of a tableau without repechage: who meets whom, who goes through, and the
// places of those who lose.

#include <span>
#include <string>
#include <vector>

#include "core/engine/tableau/tableau_bracket.h"

namespace varnel::engine {

// Everything one playing of the main tables gives.
struct TableauPlay {
  std::vector<BracketTable> tables;  // largest first
  Places places;
  std::vector<std::string> advancing;  // in seed order
  bool finished = false;
};

// Plays the tables from the bracket size down while the table is bigger than `to` (1: to the
// final). Seeds are ids in seed order, seed 1 first.
TableauPlay playTableau(std::span<const std::string> seeds, const Winners& winners, int to = 1);

// The main tables, largest first; none when there are no more seeds than `to`. Byes come only in
// the first table: a later bout with an empty side waits for the bout that feeds it.
//   tableauTables({"a", "b", "c"}, {{"4/2", "b"}})  // 4/1 a bye for "a", "b" beat "c", final a v b
std::vector<BracketTable> tableauTables(std::span<const std::string> seeds, const Winners& winners, int to = 1);

// Places by fencer id. Fenced to the final, a semi-final loser is third as soon as that bout is
// decided (joint third, FIE organisation rules o.28 on classification) and the final gives 1
// and 2; every other table places its losers s/2+1, s/2+2, ... by seed once all its bouts are
// decided, so the losers of the table of 16 are 9th to 16th, not joint 9th.
Places tableauPlaces(std::span<const std::string> seeds, const Winners& winners, int to = 1);

struct TableauWinners {
  std::vector<std::string> winners;  // in seed order
  bool finished = false;
  bool operator==(const TableauWinners&) const = default;
};

// Who advances: everybody when there are no more seeds than `to`, else the winners of the last
// table, finished once all of its bouts are decided.
TableauWinners tableauWinners(std::span<const std::string> seeds, const Winners& winners, int to);

// The name of a main table: "Final", "Semi-finals", "Table of {n}".
std::string mainTableName(int size);

}  // namespace varnel::engine
