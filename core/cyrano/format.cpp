#include "core/cyrano/format.h"

#include <vector>

#include "core/cyrano/utf8.h"

namespace varnel::cyrano {

namespace {

constexpr char32_t replacementCharacter = 0xFFFD;
constexpr std::size_t headKept = 4;  // protocol, command, piste, compe

using Values = std::vector<std::string>;

template <class Record, std::size_t Count>
Values cleanValues(const Record& record, const std::array<CyranoField<Record>, Count>& fields,
                   std::size_t kept) {
  Values values;
  values.reserve(Count);
  for (const auto& field : fields) values.push_back(cleanValue(record.*(field.member), field.maxLength));
  while (values.size() > kept && values.back().empty()) values.pop_back();
  return values;
}

void appendJoined(std::string& text, const Values& values) {
  for (std::size_t index = 0; index < values.size(); ++index) {
    if (index > 0) text += '|';
    text += values[index];
  }
}

}  // namespace

std::string cleanValue(std::string_view value, std::size_t maxLength) {
  std::string cleaned;
  std::size_t length = 0;
  for (std::size_t at = 0; at < value.size();) {
    const Utf8Step step = readCodePoint(value, at);
    char32_t codePoint = step.codePoint.value_or(replacementCharacter);
    if (codePoint == '|' || codePoint == '%' || codePoint == '\r' || codePoint == '\n') codePoint = ' ';
    length += utf16Length(codePoint);
    if (length > maxLength) break;
    appendUtf8(cleaned, codePoint);
    at += step.length;
  }
  return cleaned;
}

std::string formatCyrano(const CyranoMessage& message) {
  std::vector<Values> parts{cleanValues(message, headFields, headKept),
                            cleanValues(message.right, fencerFields, 0),
                            cleanValues(message.left, fencerFields, 0)};
  while (parts.size() > 1 && parts.back().empty()) parts.pop_back();

  std::string text = "|";
  for (const Values& part : parts) {
    appendJoined(text, part);
    text += "|%|";
  }
  return text;
}

std::string helloMessage(std::string_view piste, std::string_view protocol) {
  CyranoMessage hello;
  hello.protocol = protocol;
  hello.command = "HELLO";
  hello.piste = piste;
  return formatCyrano(hello);
}

}  // namespace varnel::cyrano
