/*
 * Matches entered fencers to a fetched ranking through a name key that reduces a name to sorted,
 * lower-case, unaccented words. matchFencer compares the fencer's given-then-family key with each
 * standing's key and brings in the club key only when several standings share the name.
 * rankingStatus tallies those outcomes over all fencers. rankingColumn maps a column index to the
 * record's ranking field.
 */
#include "core/event/ranking_match.h"

#include <algorithm>

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace varnel::event {

std::string rankingNameKey(std::string_view name) {
  UErrorCode status = U_ZERO_ERROR;
  const auto* nfd = icu::Normalizer2::getNFDInstance(status);
  auto text = icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<int32_t>(name.size())));
  // When the NFD instance cannot be had, the text stays composed, so accented letters are kept as
  // letters rather than stripped.
  if (U_SUCCESS(status)) text = nfd->normalize(text, status);
  std::vector<std::string> words;
  icu::UnicodeString word;
  const auto endWord = [&] {
    if (word.isEmpty()) return;
    std::string utf8;
    word.toUTF8String(utf8);
    words.push_back(std::move(utf8));
    word.remove();
  };
  // Steps by code point, not by UTF-16 unit, so a surrogate pair is read as one character.
  for (int32_t i = 0; i < text.length();) {
    const UChar32 c = text.char32At(i);
    i += U16_LENGTH(c);
    if (u_charType(c) == U_NON_SPACING_MARK) continue;  // an accent, once decomposed
    if (u_isalnum(c)) word.append(u_tolower(c));
    else endWord();
  }
  endWord();
  // Sorting makes word order irrelevant, so a family-first name and a given-first name meet on one
  // key.
  std::sort(words.begin(), words.end());
  std::string key;
  for (const auto& each : words) {
    if (!key.empty()) key += ' ';
    key += each;
  }
  return key;
}

MatchedFencer matchFencer(const engine::FencerRecord& fencer, std::span<const RankingStanding> standings) {
  const auto key = rankingNameKey(fencer.given + " " + fencer.family);
  std::vector<const RankingStanding*> named;
  for (const auto& standing : standings)
    if (rankingNameKey(standing.name) == key) named.push_back(&standing);
  if (named.empty()) return {};
  // The club only breaks ties among several same-named standings; a single name match is accepted
  // whatever its club.
  if (named.size() > 1) {
    const auto club = rankingNameKey(fencer.club);
    std::erase_if(named, [&](const RankingStanding* standing) { return rankingNameKey(standing->club) != club; });
  }
  // Unsure covers both outcomes of the club filter: no standing left, or two or more left, such as
  // two "John Smith" standings at one club.
  if (named.size() != 1) return {RankingMatch::Unsure};
  return {RankingMatch::Found, named.front()->rank};
}

std::optional<double>& rankingColumn(engine::FencerRecord& record, int at) {
  switch (at) {
    case 1: return record.second;
    case 2: return record.third;
    case 3: return record.fourth;
    case 4: return record.fifth;
    // Any other index, negatives included, falls to rank.
    default: return record.rank;
  }
}

std::optional<double> rankingColumn(const engine::FencerRecord& record, int at) {
  switch (at) {
    case 1: return record.second;
    case 2: return record.third;
    case 3: return record.fourth;
    case 4: return record.fifth;
    default: return record.rank;
  }
}

RankingStatus rankingStatus(std::span<const engine::EventFencer> fencers, std::span<const RankingStanding> standings) {
  RankingStatus status;
  for (const auto& fencer : fencers) {
    ++status.of;
    // Missing and unsure fencers are listed by the event fencer's name field, not by the name key.
    switch (matchFencer(fencer, standings).match) {
      case RankingMatch::Found: ++status.found; break;
      case RankingMatch::Missing: status.missing.push_back(fencer.name); break;
      case RankingMatch::Unsure: status.unsure.push_back(fencer.name); break;
    }
  }
  return status;
}

}  // namespace varnel::event
