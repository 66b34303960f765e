#pragma once
// One language's messages by key: templates with `{name}` placeholders, or plural messages with a
// text per plural category.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include <nlohmann/json.hpp>

namespace varnel::i18n {

struct PluralMessage {
  // Category name ("one", "few", ...) to text; "other" is always present.
  std::map<std::string, std::string, std::less<>> texts;
  bool ordinal = false;

  const std::string& textFor(std::string_view category) const;
};

using Message = std::variant<std::string, PluralMessage>;

class Catalogue {
 public:
  // Takes the messages in file order. An entry that is neither text nor an object with a text
  // `other` is left out, so a damaged entry reads as a missing one and falls back to English.
  static Catalogue fromJson(const nlohmann::ordered_json& messages);
  // Nothing for text that is not a JSON object.
  static std::optional<Catalogue> parse(std::string_view json);

  const Message* find(std::string_view key) const;
  // The key of the template whose text this is; of several, the last in file order.
  const std::string* keyOfText(std::string_view text) const;
  std::size_t size() const { return messages_.size(); }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  std::unordered_map<std::string, Message, Hash, std::equal_to<>> messages_;
  std::unordered_map<std::string, std::string, Hash, std::equal_to<>> keysByText_;
};

}  // namespace varnel::i18n
