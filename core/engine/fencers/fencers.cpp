/*
 * Builds an event's fencer list from the fact map. Each fact under the event's fencer prefix is
 * read into a record and paired with its present flag and a collation key made from the family and
 * given names. The list is then sorted by that key, with the id breaking ties. The keys live only
 * in the temporary Listed pairs and are dropped when the fencers are moved out.
 */
#include "core/engine/fencers/fencers.h"

#include <algorithm>
#include <memory>
#include <string>

#include "core/engine/fencers/collation.h"
#include "core/facts/read_fact.h"

namespace varnel::engine {

std::vector<EventFencer> eventFencers(const facts::FactMap& facts, std::string_view event) {
  const auto prefix = facts::factKeys::fencer(event, "");
  struct Listed {
    std::string sortKey;
    EventFencer fencer;
  };
  std::vector<Listed> listed;
  const auto collator = rootCollator(Collation::Names);
  for (const auto* heads : facts.withPrefix(prefix)) {
    // Only keys of the form fencer/{id}; an id holding "/" would not match its `present` key.
    const auto id = heads->key.substr(prefix.size());
    if (id.empty() || id.find('/') != std::string_view::npos) continue;
    const auto value = facts::readFact(facts, heads->key);
    // A fact that does not read, or whose value is not a record, is skipped rather than failing
    // the whole list.
    if (!value) continue;
    const auto record = FencerRecord::fromValue(*value);
    if (!record) continue;

    EventFencer fencer{*record, std::string(id), displayName(*record), false};
    const auto present = facts::readFact(facts, facts::FactKind::Present, event, id);
    // A missing present fact counts as absent, as does one reading false.
    fencer.present = present && present->get<bool>();
    listed.push_back({sortKey(collator.get(), fencer.family + " " + fencer.given), std::move(fencer)});
  }
  std::sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) {
    if (a.sortKey != b.sortKey) return a.sortKey < b.sortKey;
    // Names that compare equal, such as two that differ only in case or accents, fall back to the
    // id, so the order is fixed even though std::sort is not stable.
    return a.fencer.id < b.fencer.id;
  });

  std::vector<EventFencer> fencers;
  fencers.reserve(listed.size());
  for (auto& entry : listed) fencers.push_back(std::move(entry.fencer));
  return fencers;
}

}  // namespace varnel::engine
