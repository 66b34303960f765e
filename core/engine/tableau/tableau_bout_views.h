#pragma once
// The bouts of a tableau as the page sees them.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/engine/tableau/tableau.h"
#include "core/engine/tableau/tableau_brackets.h"
#include "core/facts/fact_map.h"

namespace varnel::engine {

// When a bout with an empty side counts as a bye: always in the first main table; in later
// tables (and the final after a repechage) once the fencer has gone through; repechage and
// placement bouts say so themselves.
enum class ByeRule { FirstTable, LaterTable, Own };

// Turns bracket bouts into the bouts a tableau shows: fencers with their seeds, the stored
// score of a bout that has one, its piste and referee.
class TableauBoutViews {
 public:
  TableauBoutViews(const facts::FactMap& facts, std::string_view event, std::string_view tableau,
                   const StoredResults& results, const std::unordered_map<std::string, SeededFencer>& fencers)
      : facts_(facts), event_(event), tableau_(tableau), results_(results), fencers_(fencers) {}

  std::vector<TableauBout> bouts(const BracketTable& table, const std::string& name, ByeRule rule) const {
    std::vector<TableauBout> views;
    views.reserve(table.size());
    for (std::size_t i = 0; i < table.size(); ++i) views.push_back(view(table[i], name, static_cast<int>(i) + 1, rule));
    return views;
  }

  const SeededFencer& fencer(const std::string& id) const { return fencers_.at(id); }

 private:
  TableauBout view(const BracketBout& bout, const std::string& name, int number, ByeRule rule) const;

  const facts::FactMap& facts_;
  std::string event_;
  std::string tableau_;
  const StoredResults& results_;
  const std::unordered_map<std::string, SeededFencer>& fencers_;
};

}  // namespace varnel::engine
