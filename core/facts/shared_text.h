#pragma once
// Text that copies share instead of duplicating: a fact key is held once however many versions,
// maps and indexes name it. Immutable, so sharing is safe across threads. Reads like the
// std::string it replaces: it converts to std::string_view and to const std::string&, compares
// with any text, and prints.

#include <concepts>
#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

namespace varnel::facts {

class SharedText {
 public:
  SharedText() = default;
  SharedText(std::string text) : text_(std::make_shared<const std::string>(std::move(text))) {}
  SharedText(const char* text) : SharedText(std::string(text)) {}
  explicit SharedText(std::string_view text) : SharedText(std::string(text)) {}

  const std::string& str() const { return text_ ? *text_ : none(); }
  std::string_view view() const { return str(); }
  operator const std::string&() const { return str(); }
  operator std::string_view() const { return str(); }

  const char* data() const { return str().data(); }
  std::size_t size() const { return str().size(); }
  bool empty() const { return str().empty(); }
  bool starts_with(std::string_view prefix) const { return view().starts_with(prefix); }

  // The same text whoever holds it: how interning shows.
  bool sharesWith(const SharedText& other) const { return text_ == other.text_; }

  // Two shared texts compare without converting either side, so the comparison is not read both
  // ways round; the template keeps a plain string on the other side going to the one below.
  template <std::same_as<SharedText> Other>
  friend bool operator==(const SharedText& text, const Other& other) {
    return text.view() == other.view();
  }
  friend bool operator==(const SharedText& text, std::string_view other) { return text.view() == other; }
  friend auto operator<=>(const SharedText& text, std::string_view other) { return text.view() <=> other; }
  friend std::ostream& operator<<(std::ostream& out, const SharedText& text) { return out << text.view(); }
  template <class Json>
  friend void to_json(Json& json, const SharedText& text) {
    json = text.str();
  }

 private:
  static const std::string& none() {
    static const std::string empty;
    return empty;
  }

  std::shared_ptr<const std::string> text_;
};

}  // namespace varnel::facts
