#include "core/engine/import/entry_import_merge.h"

#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "core/facts/unicode_text.h"

namespace varnel::engine {

namespace {

// Lists of thousands are compared with thousands, so the case-free keys are made once and
// looked up, never compared pair by pair.
struct Keys {
  std::string names;     // given and family in lower case
  std::string nameClub;  // the same with the club
};

Keys keysOf(const FencerRecord& record) {
  Keys keys;
  keys.names = facts::lowerCase(record.given) + '\x1F' + facts::lowerCase(record.family);
  keys.nameClub = keys.names + '\x1F' + facts::lowerCase(record.club);
  return keys;
}

constexpr std::size_t none = static_cast<std::size_t>(-1);

// The first of the indexed records (in list order) under each key.
class FirstIndex {
 public:
  void add(const std::string& key, std::size_t index) { first_.try_emplace(key, index); }
  std::size_t find(const std::string& key) const {
    const auto found = first_.find(key);
    return found == first_.end() ? none : found->second;
  }

 private:
  std::unordered_map<std::string, std::size_t> first_;
};

// The entered fencers indexed for the two likenesses: the same fencer and the same names.
class EnteredIndex {
 public:
  explicit EnteredIndex(std::span<const EventFencer> fencers) {
    for (std::size_t index = 0; index < fencers.size(); ++index) {
      const auto& fencer = fencers[index];
      const auto keys = keysOf(fencer);
      const bool licensed = !fencer.licence.empty();
      if (licensed) licence_.add(fencer.licence, index);
      nameClub_.add(keys.nameClub, index);
      names_.add(keys.names, index);
      if (!licensed) {
        unlicensedNameClub_.add(keys.nameClub, index);
        unlicensedNames_.add(keys.names, index);
      }
    }
  }

  // With a licence on both sides the licences decide; otherwise names and club.
  std::size_t sameFencer(const FencerRecord& entry, const Keys& keys) const {
    if (entry.licence.empty()) return nameClub_.find(keys.nameClub);
    return std::min(licence_.find(entry.licence), unlicensedNameClub_.find(keys.nameClub));
  }

  std::size_t sameNames(const FencerRecord& entry, const Keys& keys) const {
    return entry.licence.empty() ? names_.find(keys.names) : unlicensedNames_.find(keys.names);
  }

 private:
  FirstIndex licence_, nameClub_, names_, unlicensedNameClub_, unlicensedNames_;
};

// The earlier entries of the list, for repeats.
class Seen {
 public:
  bool repeats(const FencerRecord& entry, const Keys& keys) const {
    const auto found = nameClub_.find(keys.nameClub);
    if (entry.licence.empty()) return found != nameClub_.end();
    return licences_.contains(entry.licence) || (found != nameClub_.end() && found->second.unlicensed);
  }
  void add(const FencerRecord& entry, const Keys& keys) {
    auto& seen = nameClub_[keys.nameClub];
    if (entry.licence.empty()) seen.unlicensed = true;
    else licences_.insert(entry.licence);
  }

 private:
  struct NameClub {
    bool unlicensed = false;
  };
  std::unordered_set<std::string> licences_;
  std::unordered_map<std::string, NameClub> nameClub_;
};

// What to store for an entered fencer from an entry: the entry, with the entered club and
// ranking columns once the draw has used them, and the entered `hidden` always.
FencerRecord detailsFor(const FencerRecord& entry, const FencerRecord& entered, bool keepClubAndRanks) {
  FencerRecord record = entry;
  record.hidden = entered.hidden;
  if (keepClubAndRanks) record.club = entered.club;
  return fencerDetails(record, keepClubAndRanks ? entered : entry);
}

bool changes(const FencerRecord& details, const FencerRecord& entered) {
  FencerRecord compared = details;
  compared.hidden = entered.hidden;
  // Unset and zero ranking columns are the same absence.
  return compared != fencerDetails(entered, entered);
}

std::string pick(const std::string& imported, const std::string& entered) { return imported.empty() ? entered : imported; }

std::optional<double> pick(const std::optional<double>& imported, const std::optional<double>& entered) {
  return imported ? imported : entered;
}

FencerRecord mergedRecord(const FencerRecord& entry, const FencerRecord& entered) {
  FencerRecord merged;
  merged.given = pick(entry.given, entered.given);
  merged.family = pick(entry.family, entered.family);
  merged.club = pick(entry.club, entered.club);
  merged.nation = pick(entry.nation, entered.nation);
  merged.licence = pick(entry.licence, entered.licence);
  merged.gender = pick(entry.gender, entered.gender);
  merged.rank = pick(entry.rank, entered.rank);
  merged.second = pick(entry.second, entered.second);
  merged.third = pick(entry.third, entered.third);
  merged.fourth = pick(entry.fourth, entered.fourth);
  merged.fifth = pick(entry.fifth, entered.fifth);
  return merged;
}

std::string shownName(const FencerRecord& entry) { return entry.given + ' ' + entry.family; }

}  // namespace

EntryMerge mergeEntries(std::span<const EventFencer> existing, std::span<const ImportedEntry> imported,
                        bool keepClubAndRanks) {
  EntryMerge merge;
  const EnteredIndex entered(existing);
  Seen seen;
  for (const auto& entry : imported) {
    const auto keys = keysOf(entry);
    const bool repeat = seen.repeats(entry, keys);
    seen.add(entry, keys);
    if (repeat) {
      merge.same.push_back(shownName(entry));
      continue;
    }
    if (const auto index = entered.sameFencer(entry, keys); index != none) {
      const auto& fencer = existing[index];
      auto details = detailsFor(entry, fencer, keepClubAndRanks);
      if (changes(details, fencer)) merge.changed.push_back({fencer.id, std::move(details)});
      else merge.same.push_back(shownName(entry));
    } else if (const auto doubtful = entered.sameNames(entry, keys); doubtful != none) {
      const auto& fencer = existing[doubtful];
      merge.doubtful.push_back({fencer.id, fencer, entry, detailsFor(mergedRecord(entry, fencer), fencer, keepClubAndRanks)});
    } else {
      merge.added.push_back(entry);
    }
  }
  return merge;
}

}  // namespace varnel::engine
