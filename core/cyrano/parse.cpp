#include "core/cyrano/parse.h"

#include "core/cyrano/white_space.h"

namespace varnel::cyrano {

namespace {

// Splits at every `separator`; `visit(index, piece)` sees each piece in order.
template <class Visit>
void forEachPiece(std::string_view text, char separator, Visit visit) {
  std::size_t index = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      visit(index, text.substr(start));
      return;
    }
    visit(index++, text.substr(start, end - start));
    start = end + 1;
  }
}

template <class Record, std::size_t Count>
void fill(Record& record, const std::array<CyranoField<Record>, Count>& fields, std::string_view part) {
  if (part.starts_with('|')) part.remove_prefix(1);
  if (part.ends_with('|')) part.remove_suffix(1);
  forEachPiece(part, '|', [&](std::size_t index, std::string_view value) {
    if (index < fields.size()) record.*(fields[index].member) = std::string(trimWhiteSpace(value));
  });
}

}  // namespace

std::optional<CyranoMessage> parseCyrano(std::string_view text) {
  CyranoMessage message;
  forEachPiece(trimWhiteSpace(text), '%', [&](std::size_t index, std::string_view part) {
    if (index == 0) fill(message, headFields, part);
    if (index == 1) fill(message.right, fencerFields, part);
    if (index == 2) fill(message.left, fencerFields, part);
  });
  const bool knownProtocol = message.protocol == "EFP1" || message.protocol == "EFP1.1";
  if (!knownProtocol || message.command.empty()) return std::nullopt;
  return message;
}

}  // namespace varnel::cyrano
