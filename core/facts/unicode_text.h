#pragma once
// The few Unicode text operations that names need: case mapping as the pages' scripts do it
// (locale-independent, full mappings such as ß to SS) and splitting on any white space.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varnel::facts {

std::string lowerCase(std::string_view text);
std::string upperCase(std::string_view text);

// Unicode white space, and the byte order mark, as a script's \s matches them.
bool isWhiteSpace(char32_t character);

// The text without surrounding white space (Unicode spaces, line breaks, the byte order mark).
std::string trimmed(std::string_view text);

// The words of a text split on runs of white space; no empty words.
std::vector<std::string_view> whiteSpaceWords(std::string_view text);

// The number of UTF-16 units of the text, as a script measures its length.
std::size_t utf16Length(std::string_view text);

}  // namespace varnel::facts
