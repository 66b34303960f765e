#include "core/facts/value_readers.h"

#include <algorithm>
#include <cmath>

namespace varnel::facts::readers {

namespace {

// The largest whole number that a double, and so the pages' numbers, hold exactly.
constexpr double largestExactWhole = 9007199254740992.0;

}  // namespace

std::optional<Json> text(const Json& value) {
  if (!value.is_string()) return std::nullopt;
  return value;
}

std::optional<Json> flag(const Json& value) {
  if (!value.is_boolean()) return std::nullopt;
  return value;
}

std::optional<Json> number(const Json& value) {
  if (!value.is_number()) return std::nullopt;
  if (value.is_number_float() && !std::isfinite(value.get<double>())) return std::nullopt;
  return value;
}

std::optional<Json> count(const Json& value) {
  if (value.is_number_unsigned()) return value;
  if (value.is_number_integer()) {
    if (value.get<std::int64_t>() < 0) return std::nullopt;
    return Json(value.get<std::uint64_t>());
  }
  if (!value.is_number_float()) return std::nullopt;
  const double whole = value.get<double>();
  if (!std::isfinite(whole) || whole < 0 || std::trunc(whole) != whole) return std::nullopt;
  // 5.0 is the same number as 5 to every reader; keep a whole number unless it is too large.
  if (whole <= largestExactWhole) return Json(static_cast<std::uint64_t>(whole));
  return value;
}

std::optional<Json> side(const Json& value) {
  if (!value.is_number()) return std::nullopt;
  const double number = value.get<double>();
  if (number == 0) return Json(0);
  if (number == 1) return Json(1);
  return std::nullopt;
}

Reader oneOf(std::vector<std::string> words) {
  return [words = std::move(words)](const Json& value) -> std::optional<Json> {
    if (!value.is_string()) return std::nullopt;
    const auto& word = value.get_ref<const std::string&>();
    if (std::find(words.begin(), words.end(), word) == words.end()) return std::nullopt;
    return value;
  };
}

Reader listOf(Reader element) {
  return [element = std::move(element)](const Json& value) -> std::optional<Json> {
    if (!value.is_array()) return std::nullopt;
    Json list = Json::array();
    list.get_ref<Json::array_t&>().reserve(value.size());
    for (const auto& item : value) {
      auto read = element(item);
      if (!read) return std::nullopt;
      list.push_back(std::move(*read));
    }
    return list;
  };
}

Reader pairOf(Reader element) {
  return [list = listOf(std::move(element))](const Json& value) -> std::optional<Json> {
    if (!value.is_array() || value.size() != 2) return std::nullopt;
    return list(value);
  };
}

Reader orNull(Reader inner) {
  return [inner = std::move(inner)](const Json& value) -> std::optional<Json> {
    if (value.is_null()) return Json(nullptr);
    return inner(value);
  };
}

Reader record(std::vector<Field> required, std::vector<Field> optional) {
  return [required = std::move(required), optional = std::move(optional)](const Json& value) -> std::optional<Json> {
    if (!value.is_object()) return std::nullopt;
    Json result = Json::object();
    for (const auto& field : required) {
      const auto found = value.find(field.name);
      if (found == value.end()) return std::nullopt;
      auto read = field.reader(*found);
      if (!read) return std::nullopt;
      result[field.name] = std::move(*read);
    }
    for (const auto& field : optional) {
      const auto found = value.find(field.name);
      if (found == value.end()) continue;
      if (auto read = field.reader(*found)) result[field.name] = std::move(*read);
    }
    return result;
  };
}

}  // namespace varnel::facts::readers
