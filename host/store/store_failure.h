#pragma once
// How the store reports what went wrong: one plain text (usually SQLite's own message), which the
// bridge hands to the page unchanged when it refuses a command.

#include <string>
#include <variant>

namespace varnel::store {

struct Failure {
  std::string text;
  bool operator==(const Failure&) const = default;
};

// Either the thing asked for or the reason it could not be had.
template <typename Value>
using Result = std::variant<Value, Failure>;

// The answer of an operation that gives nothing back when it succeeds.
struct Done {
  bool operator==(const Done&) const = default;
};

template <typename Value>
bool failed(const Result<Value>& result) {
  return std::holds_alternative<Failure>(result);
}

}  // namespace varnel::store
