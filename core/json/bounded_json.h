#pragma once
// How deep JSON from outside may nest, and reading it with that bound.
//
// Copying, comparing, printing and cleaning a JSON value all recurse once per level, so a value
// nested tens of thousands of levels deep (a few hundred kilobytes of brackets) overflows the
// stack of whoever walks it. Every piece of outside JSON (a page's arguments, a service body or
// answer, a stored record) is read here, and deeper text is refused before a value exists.
//
// 64 levels: the deepest real document (a log answer around a fact value holding pools of
// fencers) is about ten, and at 64 levels every recursive walk stays within a few kilobytes of
// stack, even on a worker thread's.

#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

namespace varnel::bounded {

// Arrays and objects open at once, at most, in a whole document.
inline constexpr std::size_t maxDepth = 64;
// A fact value travels inside envelopes (a command's arguments, a log message, a stored entry:
// up to three levels today) that count against maxDepth, so the value itself gets less, leaving
// room for an envelope to grow.
inline constexpr std::size_t maxValueDepth = maxDepth - 8;

// The one plain text for anything refused for its nesting.
inline constexpr std::string_view tooDeepText = "The data is nested too deeply";

// How many arrays and objects are open at the text's deepest point, counting brackets outside
// strings only. One pass, no recursion; exact for JSON text, and finite for any other text.
std::size_t textDepth(std::string_view text);

template <class Json>
struct Read {
  Json value;            // discarded when the text was refused
  bool tooDeep = false;  // refused for its nesting (rather than as malformed)
};

// Parses outside JSON text; text that is not JSON or nests deeper than maxDepth is refused.
template <class Json = nlohmann::json>
Read<Json> read(std::string_view text);

// As read(), giving only the value: discarded when refused.
template <class Json = nlohmann::json>
Json parse(std::string_view text) {
  return read<Json>(text).value;
}

// For a list of independent items in one document (a log answer's entries): every array or
// object that opens at depth `itemDepth` (the top value opens at depth 1) and nests deeper than
// maxDepth is read as null, so the caller skips that item and keeps the others. Malformed text
// is refused as a whole. `itemDepth` is at least 1 and at most maxDepth.
template <class Json = nlohmann::json>
Json parseItems(std::string_view text, std::size_t itemDepth);

// Whether the value opens at most `depth` arrays and objects at once (a scalar opens none).
// Walks with a stack of its own, so any value can be measured.
template <class Json>
bool nestsWithin(const Json& value, std::size_t depth);

}  // namespace varnel::bounded
