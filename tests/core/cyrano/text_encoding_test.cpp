// UTF-8 stepping, white space and the ISO-8859-1 datagram conversions, checked against ICU and
// against every byte value where an exhaustive check is cheap.
#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/cyrano/datagram_bytes.h"
#include "core/cyrano/utf8.h"
#include "core/cyrano/white_space.h"

namespace varnel::cyrano {
namespace {

std::string asText(const DatagramBytes& bytes) { return {bytes.begin(), bytes.end()}; }

TEST(CyranoText, every_scalar_value_survives_utf8_writing_and_reading) {
  for (char32_t codePoint = 0; codePoint <= 0x10FFFF; ++codePoint) {
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF) continue;
    std::string text;
    appendUtf8(text, codePoint);
    const Utf8Step step = readCodePoint(text, 0);
    ASSERT_EQ(step.codePoint, codePoint);
    ASSERT_EQ(step.length, text.size());
  }
}

TEST(CyranoText, white_space_is_exactly_the_unicode_white_space_property) {
  for (char32_t codePoint = 0; codePoint <= 0x10FFFF; ++codePoint) {
    ASSERT_EQ(isWhiteSpace(codePoint), u_isUWhiteSpace(static_cast<UChar32>(codePoint)) != 0)
        << std::hex << static_cast<unsigned>(codePoint);
  }
}

TEST(CyranoText, trimming_removes_unicode_white_space_at_both_ends_only) {
  struct Case {
    std::string_view text;
    std::string_view trimmed;
  };
  const Case cases[] = {
      {"", ""},
      {" \t\r\n", ""},
      {"  Dupont J  ", "Dupont J"},
      {"\u00A0\u3000Piste\u2029\u0085", "Piste"},
      {"\u200Bx\u200B", "\u200Bx\u200B"},  // zero width space is not white space
      {"\xFF x \xFF", "\xFF x \xFF"},        // ill-formed bytes are content
      {" \xE2\x80 ", "\xE2\x80"},            // a cut sequence is kept whole, not trimmed into
  };
  for (const Case& each : cases) EXPECT_EQ(trimWhiteSpace(each.text), each.trimmed) << each.text;
}

TEST(CyranoText, every_byte_decodes_to_its_code_point_and_encodes_back) {
  DatagramBytes everyByte;
  for (int byte = 0; byte < 256; ++byte) everyByte.push_back(static_cast<std::uint8_t>(byte));
  const std::string text = decodeDatagram(everyByte);
  EXPECT_EQ(encodeDatagram(text), everyByte);

  EXPECT_EQ(decodeDatagram(DatagramBytes{0x41, 0xB0, 0xE9}), "A°é");
  EXPECT_EQ(decodeDatagram(DatagramBytes{}), "");
}

TEST(CyranoText, encoding_marks_each_unsendable_character_and_each_bad_sequence_once) {
  struct Case {
    std::string_view text;
    std::string_view bytes;
  };
  const Case cases[] = {
      {"°", "\xB0"},
      {"ÿ", "\xFF"},
      {"€", "?"},
      {"Łukasz", "?ukasz"},
      {"😀!", "?!"},                    // a supplementary character is one mark, not two
      {"\xE2\x82" "A", "?A"},           // truncated sequence: one mark, the next letter kept
      {"\xF0\x9F\x98", "?"},            // truncated at the end of the text
      {"\xC0\xAF", "??"},               // overlong: lead and continuation are separate faults
      {"\xED\xA0\x80", "???"},          // an encoded surrogate
      {"\xF4\x90\x80\x80", "????"},     // above U+10FFFF
      {"\x80\xBF", "??"},               // stray continuation bytes
      {std::string_view("a\0b", 3), std::string_view("a\0b", 3)},
  };
  for (const Case& each : cases) EXPECT_EQ(asText(encodeDatagram(each.text)), each.bytes) << each.text;
}

}  // namespace
}  // namespace varnel::cyrano
