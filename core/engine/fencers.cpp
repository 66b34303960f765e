#include "core/engine/fencers.h"

#include <algorithm>
#include <memory>
#include <string>

#include <unicode/coll.h>
#include <unicode/sortkey.h>
#include <unicode/unistr.h>

#include "core/facts/read_fact.h"

namespace varnel::engine {

namespace {

// Root collation at primary strength: letters compared without case or accents.
std::unique_ptr<icu::Collator> nameCollator() {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status) || !collator) return nullptr;
  collator->setStrength(icu::Collator::PRIMARY);
  return collator;
}

std::string sortKey(const icu::Collator* collator, const std::string& text) {
  if (collator == nullptr) return text;
  const auto unicode = icu::UnicodeString::fromUTF8(text);
  const auto length = collator->getSortKey(unicode, nullptr, 0);
  std::string key(static_cast<std::size_t>(length), '\0');
  collator->getSortKey(unicode, reinterpret_cast<std::uint8_t*>(key.data()), length);
  return key;
}

}  // namespace

std::vector<EventFencer> eventFencers(const facts::FactMap& facts, std::string_view event) {
  const auto prefix = facts::factKeys::fencer(event, "");
  struct Listed {
    std::string sortKey;
    EventFencer fencer;
  };
  std::vector<Listed> listed;
  const auto collator = nameCollator();
  for (const auto* heads : facts.withPrefix(prefix)) {
    // Only keys of the form fencer/{id}; an id holding "/" would not match its `present` key.
    const auto id = heads->key.substr(prefix.size());
    if (id.empty() || id.find('/') != std::string_view::npos) continue;
    const auto value = facts::readFact(facts, heads->key);
    if (!value) continue;
    const auto record = FencerRecord::fromValue(*value);
    if (!record) continue;

    EventFencer fencer{*record, std::string(id), displayName(*record), false};
    const auto present = facts::readFact(facts, facts::FactKind::Present, event, id);
    fencer.present = present && present->get<bool>();
    listed.push_back({sortKey(collator.get(), fencer.family + " " + fencer.given), std::move(fencer)});
  }
  std::sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) {
    if (a.sortKey != b.sortKey) return a.sortKey < b.sortKey;
    return a.fencer.id < b.fencer.id;
  });

  std::vector<EventFencer> fencers;
  fencers.reserve(listed.size());
  for (auto& entry : listed) fencers.push_back(std::move(entry.fencer));
  return fencers;
}

}  // namespace varnel::engine
