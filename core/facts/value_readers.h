#pragma once
// The building blocks of fact value readers. A reader takes a JSON value from outside and gives
// back a new value holding only what it knows, or nothing when the value does not pass.

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace varnel::facts::readers {

using Json = nlohmann::json;
using Reader = std::function<std::optional<Json>(const Json&)>;

std::optional<Json> text(const Json& value);    // a string
std::optional<Json> flag(const Json& value);    // a boolean
std::optional<Json> number(const Json& value);  // a finite number
// An integer >= 0; 5.0 passes as 5, while 2.5, -1, "3" and true fail.
std::optional<Json> count(const Json& value);
std::optional<Json> side(const Json& value);  // exactly 0 or 1

Reader oneOf(std::vector<std::string> words);  // a string equal to one of the words
Reader listOf(Reader element);                 // an array whose every element passes
Reader pairOf(Reader element);                 // such a list of exactly two elements
Reader orNull(Reader inner);                   // null (kept), or a value that passes `inner`

struct Field {
  std::string name;
  Reader reader;
};

// A plain object whose required fields all pass; each optional field is kept only when it passes,
// and fields not listed are dropped.
Reader record(std::vector<Field> required, std::vector<Field> optional = {});

// Whether a value is a plain object (not null, not an array).
inline bool isPlainObject(const Json& value) { return value.is_object(); }

}  // namespace varnel::facts::readers
