#pragma once
// A version's value: parsed JSON, immutable once made, which copies of the version share instead
// of duplicating, and which equal stored texts may share when a log is opened. Reads like the
// nlohmann::json it replaces through `->`, `*` and a conversion to const nlohmann::json&.

#include <concepts>
#include <string>
#include <memory>
#include <ostream>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

namespace varnel::facts {

class FactValue {
 public:
  FactValue() = default;  // JSON null
  // From JSON, a text or a plain value (true, 5, nullptr, "x"). Other classes are left out: asking
  // whether JSON could be made from them would ask nlohmann::json about this very constructor.
  template <class Value>
    requires(std::same_as<std::remove_cvref_t<Value>, nlohmann::json> ||
             std::same_as<std::remove_cvref_t<Value>, std::string> ||
             (!std::is_class_v<std::remove_cvref_t<Value>> && std::is_constructible_v<nlohmann::json, Value &&>))
  FactValue(Value&& value) : value_(std::make_shared<const nlohmann::json>(std::forward<Value>(value))) {}

  const nlohmann::json& get() const { return value_ ? *value_ : null(); }
  operator const nlohmann::json&() const { return get(); }
  const nlohmann::json& operator*() const { return get(); }
  const nlohmann::json* operator->() const { return &get(); }

  // The same parsed value whoever holds it: how sharing shows.
  bool sharesWith(const FactValue& other) const { return value_ == other.value_; }

  // Two values compare without converting either side (see SharedText).
  template <std::same_as<FactValue> Other>
  friend bool operator==(const FactValue& value, const Other& other) {
    return value.get() == other.get();
  }
  friend bool operator==(const FactValue& value, const nlohmann::json& other) { return value.get() == other; }
  friend std::ostream& operator<<(std::ostream& out, const FactValue& value) { return out << value.get(); }
  template <class Json>
  friend void to_json(Json& json, const FactValue& value) {
    json = Json(value.get());
  }

 private:
  static const nlohmann::json& null() {
    static const nlohmann::json nothing;
    return nothing;
  }

  std::shared_ptr<const nlohmann::json> value_;
};

}  // namespace varnel::facts
