#include "core/engine/import/entry_import_decoding.h"

#include <algorithm>
#include <array>
#include <memory>

#include <unicode/ucnv.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace varnel::engine {

namespace {

constexpr std::size_t declarationWindow = 200;

bool isAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string asciiLower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return lower;
}

// Labels of Latin-1 are read as Windows-1252, as browsers do: files that say ISO-8859-1 are
// written by Windows programs, and the bytes 0x80–0x9F are its quotes and dashes, never controls.
// A UTF-16 label in a declaration that was readable as ASCII cannot be true.
std::string converterName(std::string_view label) {
  static constexpr std::array<std::string_view, 10> latin1{
      "iso-8859-1", "iso8859-1", "iso_8859-1", "latin1", "l1", "cp819", "us-ascii", "ascii", "cp1252", "windows-1252"};
  const auto lower = asciiLower(label);
  if (std::find(latin1.begin(), latin1.end(), lower) != latin1.end()) return "windows-1252";
  if (lower.starts_with("utf-16")) return "UTF-8";
  return lower;
}

using Converter = std::unique_ptr<UConverter, decltype(&ucnv_close)>;

Converter openConverter(const std::string& name) {
  UErrorCode status = U_ZERO_ERROR;
  Converter converter(ucnv_open(name.c_str(), &status), &ucnv_close);
  if (U_FAILURE(status)) converter.reset();
  return converter;
}

std::string decodeWith(std::string_view bytes, const std::string& name) {
  auto converter = openConverter(name);
  if (!converter) converter = openConverter("UTF-8");
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString text(bytes.data(), static_cast<std::int32_t>(bytes.size()), converter.get(), status);
  std::string utf8;
  if (U_SUCCESS(status)) text.toUTF8String(utf8);
  return utf8;
}

bool isUtf8(std::string_view bytes) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const auto length = static_cast<std::int32_t>(bytes.size());
  for (std::int32_t at = 0; at < length;) {
    UChar32 character;
    U8_NEXT(data, at, length, character);
    if (character < 0) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> declaredEncoding(std::string_view bytes) {
  const auto head = bytes.substr(0, declarationWindow);
  constexpr std::string_view word = "encoding";
  for (auto at = head.find(word); at != std::string_view::npos; at = head.find(word, at + 1)) {
    // XML allows white space around the equals sign and either quote.
    auto position = at + word.size();
    while (position < head.size() && isAsciiSpace(head[position])) ++position;
    if (position >= head.size() || head[position] != '=') continue;
    ++position;
    while (position < head.size() && isAsciiSpace(head[position])) ++position;
    if (position >= head.size() || (head[position] != '"' && head[position] != '\'')) continue;
    const char quote = head[position++];
    const auto end = head.find(quote, position);
    if (end == std::string_view::npos || end == position) continue;
    return std::string(head.substr(position, end - position));
  }
  return std::nullopt;
}

std::string decodeEntryBytes(std::string_view bytes) {
  // A byte-order mark is surer than any label.
  if (bytes.starts_with("\xEF\xBB\xBF")) return decodeWith(bytes, "UTF-8");
  if (bytes.starts_with("\xFF\xFE")) return decodeWith(bytes, "UTF-16LE");
  if (bytes.starts_with("\xFE\xFF")) return decodeWith(bytes, "UTF-16BE");
  if (const auto declared = declaredEncoding(bytes)) return decodeWith(bytes, converterName(*declared));
  // Lists saved by the federation's database and by older spreadsheets declare nothing and are
  // in Windows-1252; text that is not UTF-8 is read so rather than with holes in every name.
  return decodeWith(bytes, isUtf8(bytes) ? "UTF-8" : "windows-1252");
}

}  // namespace varnel::engine
