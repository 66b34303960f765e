/*
 * Builds the DISP text sent to a scoring machine. machineName shortens a name and strips its
 * accents, and displayMessage fills in the bout's keys, its referee and both fencers before
 * cyrano::formatCyrano writes the text.
 */
#include "core/machines/display_message.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "core/cyrano/format.h"
#include "core/facts/unicode_text.h"

namespace varnel::machines {

namespace {

constexpr std::size_t codeLength = 8;

std::string withoutMarks(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  const auto* nfd = icu::Normalizer2::getNFDInstance(status);
  // If the normalizer cannot be had, the text stays undecomposed, and only marks that are already
  // separate are dropped.
  auto unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  if (U_SUCCESS(status)) unicode = nfd->normalize(unicode, status);
  icu::UnicodeString kept;
  for (int32_t i = 0; i < unicode.length();) {
    const UChar32 c = unicode.char32At(i);
    i += U16_LENGTH(c);
    // U_GC_M_MASK covers every mark category, so the combining accents left by NFD are dropped.
    if ((U_GET_GC_MASK(c) & U_GC_M_MASK) != 0) continue;
    kept.append(c);
  }
  std::string utf8;
  kept.toUTF8String(utf8);
  return utf8;
}

std::string firstCharacter(std::string_view text) {
  const auto unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  std::string utf8;
  // This takes the first code point, not the first byte, so an accented initial such as "É" stays
  // whole until withoutMarks turns it into "E".
  icu::UnicodeString(unicode.char32At(0)).toUTF8String(utf8);
  return utf8;
}

cyrano::CyranoFencer fencerPart(const engine::EventFencer& fencer, const MachineBout& bout, MachineSide side) {
  const std::size_t index = side == MachineSide::Right ? 0 : 1;
  cyrano::CyranoFencer part;
  // Fencer codes are cut to codeLength characters.
  part.id = fencer.id.substr(0, codeLength);
  part.name = machineName(fencer);
  part.nation = fencer.nation;
  // Hits are stored right fencer first, so index 0 is the right fencer's score.
  if (bout.hits) part.score = std::to_string((*bout.hits)[index]);
  part.status = !bout.winner ? "U" : *bout.winner == side ? "V" : "D";
  return part;
}

}  // namespace

std::string machineName(const engine::EventFencer& fencer) {
  const auto given = facts::trimmed(fencer.given);
  const auto family = facts::trimmed(fencer.family);
  // When either name part is missing, the full display name is used instead of an initial.
  const auto name = !given.empty() && !family.empty() ? firstCharacter(given) + ". " + facts::upperCase(family)
                                                      : fencer.name;
  return withoutMarks(name);
}

std::string displayMessage(std::string_view piste, std::string_view protocol, const MachineBout* bout) {
  cyrano::CyranoMessage message;
  message.protocol = protocol;
  message.command = "DISP";
  message.piste = piste;
  if (bout != nullptr) {
    message.compe = bout->compe;
    message.phase = bout->phase;
    message.poultab = bout->poultab;
    message.match = bout->match;
    message.type = "I";
    message.weapon = bout->weapon;
    message.priority = "N";
    // An e-mail address is how a referee is invited, not a name to show on the piste.
    if (bout->referee.find('@') == std::string::npos) message.refName = bout->referee;
    message.right = fencerPart(bout->right, *bout, MachineSide::Right);
    message.left = fencerPart(bout->left, *bout, MachineSide::Left);
  }
  return cyrano::formatCyrano(message);
}

}  // namespace varnel::machines
