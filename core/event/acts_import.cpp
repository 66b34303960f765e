// Entry lists brought in at once, the answers about doubtful entries, and the ranking sources with
// the ranks they fill.

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "core/event/act_batches.h"
#include "core/event/place_text.h"
#include "core/event/entry_import_reading.h"
#include "core/event/ranking_match.h"

namespace varnel::event {

namespace {

namespace keys = facts::factKeys;
using nlohmann::ordered_json;

// True as soon as any stage of the event has a drawn value, and false for an event with no stages.
// The import, the doubtful answer and both ranking acts consult it, and mergeEntries is passed it
// as its last argument.
bool poolsDrawn(const ActContext& context) {
  return std::any_of(context.event.stages.begin(), context.event.stages.end(),
                     [](const engine::Stage& stage) { return stage.drawn.has_value(); });
}

// New ids for a whole list at once: none may fall on an entered fencer or on another of the list.
class NewIds {
 public:
  // Seeds the taken set with every fencer already entered. A fresh NewIds, like the temporary one
  // in the doubtful answer, knows only those fencers and none handed out by another NewIds.
  explicit NewIds(const ActContext& context) : random_(context.random) {
    for (const auto& fencer : context.event.fencers) taken_.insert(fencer.id);
  }

  std::string next() {
    // When the random id is taken, the loop reads it as hexadecimal and tries id+1, id+2, … as
    // eight hex digits, keeping the original id until a free one turns up. Example: with
    // "0000000a" and "0000000b" taken, step 1 gives the taken "0000000b", and step 2 gives
    // "0000000c", which becomes the id.
    auto id = newFencerId(random_);
    // A random source that repeats itself (as in tests) still gives distinct ids.
    for (std::uint32_t step = 1; taken_.contains(id); ++step) {
      char text[9];
      std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(std::stoul(id, nullptr, 16) + step));
      if (!taken_.contains(text)) id = text;
    }
    // Recording the id before returning is what stops a later call on the same object from handing
    // it out again.
    taken_.insert(id);
    return id;
  }

 private:
  // Holds a reference to the context's random function, so a NewIds must not outlive the context
  // it was built from.
  const std::function<std::uint64_t()>& random_;
  std::set<std::string> taken_;
};

// Lists entryName of each entry in input order. It serves both the added entries and the changed
// records.
ordered_json names(const auto& entries) {
  auto list = ordered_json::array();
  for (const auto& entry : entries) list.push_back(entryName(entry));
  return list;
}

// The match is exact and case-sensitive, so "GBR" passes and "gbr" is refused.
bool allowedSource(const std::string& source) {
  static const std::set<std::string> allowed{"elo", "fie", "GBR", "USA", "FRA", "GER", "HUN",
                                             "IRL", "ITA", "JPN", "NED", "POR", "ESP"};
  return allowed.contains(source);
}

// The RankingsSet refusal spells this limit out as "five", so the text must change with the
// number.
constexpr std::size_t maxSources = 5;

}  // namespace

ActResult batchOf(const acts::EntriesImport& act, const ActContext& context) {
  const auto reading = readImport(act.choices);
  // When no entries are read, the batch is empty and carries no report at all, rather than a
  // report of empty lists.
  if (reading.entries.empty()) return ActBatch{};
  const auto merge = engine::mergeEntries(context.event.fencers, reading.entries, poolsDrawn(context));
  ActBatch batch;
  NewIds ids(context);
  // Each added entry gets a new id, while changed entries below keep their existing id, so their
  // fencer fact is overwritten in place.
  for (const auto& entry : merge.added) batch.pairs.push_back({keys::fencer(context.event.event, ids.next()), entry.toValue()});
  std::vector<engine::FencerRecord> changed;
  for (const auto& [id, details] : merge.changed) {
    batch.pairs.push_back({keys::fencer(context.event.event, id), details.toValue()});
    changed.push_back(details);
  }
  // Doubtful entries are only reported, never written. Each waits for an EntryDoubtful answer.
  auto doubtful = ordered_json::array();
  for (const auto& entry : merge.doubtful) doubtful.push_back(doubtfulToJson(entry));
  auto same = ordered_json::array();
  for (const auto& name : merge.same) same.push_back(name);
  batch.told = {{"added", names(merge.added)},
                {"changed", names(changed)},
                {"same", std::move(same)},
                {"doubtful", std::move(doubtful)},
                {"notRead", unreadHeadings(reading)}};
  return batch;
}

ActResult batchOf(const acts::EntryDoubtful& act, const ActContext& context) {
  // When the answer is "not the same", the entry is written as a new fencer under an id distinct
  // from every entered one.
  if (!act.same) return ActBatch{{{keys::fencer(context.event.event, NewIds(context).next()), act.entry.toValue()}}};
  const auto* fencer = findFencer(context, act.fencer);
  if (fencer == nullptr) return refuse("there is no such fencer in this event");
  // Merges exactly one entered fencer against exactly one entry, so at most one of the result
  // lists below holds anything.
  const auto merge = engine::mergeEntries(std::span(fencer, 1), std::span(&act.entry, 1), poolsDrawn(context));
  // A doubtful outcome is written with its merged record, because the answer has already said
  // these are the same fencer.
  if (!merge.doubtful.empty())
    return ActBatch{{{keys::fencer(context.event.event, fencer->id), merge.doubtful.front().merged.toValue()}}};
  if (!merge.changed.empty())
    return ActBatch{{{keys::fencer(context.event.event, fencer->id), merge.changed.front().details.toValue()}}};
  // An entry identical to the fencer changes nothing and gives an empty batch.
  if (!merge.same.empty()) return ActBatch{};
  return refuse("the entered fencer no longer has that name");
}

ActResult batchOf(const acts::RankingsSet& act, const ActContext& context) {
  // Checks run in this order, so a list of six unknown names is refused for its length before any
  // name is looked at.
  if (poolsDrawn(context)) return refuse("the rankings stay as they are once pools are drawn");
  if (act.sources.size() > maxSources) return refuse("an event takes at most five rankings");
  std::set<std::string> seen;
  for (const auto& source : act.sources) {
    if (!allowedSource(source)) return refuse("there is no ranking called " + source);
    // Example: for ["fie", "GBR", "fie"], the third source fails to insert and is refused as
    // listed twice.
    if (!seen.insert(source).second) return refuse("a ranking is listed twice");
  }
  auto sources = nlohmann::json::array();
  for (const auto& source : act.sources) sources.push_back(source);
  // The sources are stored in the order given, replacing the event's whole rankings fact.
  return ActBatch{{{facts::factKey(facts::FactKind::Rankings, context.event.event), std::move(sources)}}};
}

ActResult batchOf(const acts::RankingsFill& act, const ActContext& context) {
  if (poolsDrawn(context)) return refuse("the rankings stay as they are once pools are drawn");
  // A fencer changed by several columns collects every change before it is written once.
  std::map<std::string, engine::FencerRecord> changed;
  auto replaced = ordered_json::array();
  for (const auto& column : act.columns) {
    // An absent fencer list means every fencer, while a present but empty list matches nobody.
    const std::set<std::string> listed =
        column.fencers ? std::set<std::string>(column.fencers->begin(), column.fencers->end()) : std::set<std::string>{};
    int replacedHere = 0;
    for (const auto& fencer : context.event.fencers) {
      if (column.fencers && !listed.contains(fencer.id)) continue;
      const auto matched = matchFencer(fencer, column.standings);
      std::optional<double> value;
      if (matched.match == RankingMatch::Found) value = matched.rank;
      else if (matched.match == RankingMatch::Unsure || !column.clear) continue;
      auto found = changed.find(fencer.id);
      const engine::FencerRecord& current =
          found == changed.end() ? static_cast<const engine::FencerRecord&>(fencer) : found->second;
      // An unchanged value is neither written nor counted.
      if (rankingColumn(current, column.at) == value) continue;
      // Counts only overwritten or cleared values, not a first rank put into an empty column.
      if (rankingColumn(current, column.at)) ++replacedHere;
      auto record = found == changed.end() ? engine::FencerRecord(fencer) : found->second;
      rankingColumn(record, column.at) = value;
      changed.insert_or_assign(fencer.id, std::move(record));
    }
    replaced.push_back({{"at", column.at}, {"replaced", replacedHere}});
  }
  ActBatch batch;
  // One fact per changed fencer, in id order because changed is a map.
  for (const auto& [id, record] : changed) batch.pairs.push_back({keys::fencer(context.event.event, id), record.toValue()});
  batch.told = {{"replaced", std::move(replaced)}};
  return batch;
}

}  // namespace varnel::event
