#include "core/i18n/catalogue.h"

namespace varnel::i18n {

namespace {

constexpr std::string_view pluralCategories[] = {"zero", "one", "two", "few", "many", "other"};

std::optional<Message> readMessage(const nlohmann::ordered_json& value) {
  if (value.is_string()) return Message(value.get<std::string>());
  if (!value.is_object()) return std::nullopt;
  const auto other = value.find("other");
  if (other == value.end() || !other->is_string()) return std::nullopt;
  PluralMessage plural;
  for (const std::string_view category : pluralCategories) {
    const auto text = value.find(category);
    if (text != value.end() && text->is_string()) plural.texts.emplace(category, text->get<std::string>());
  }
  const auto ordinal = value.find("ordinal");
  plural.ordinal = ordinal != value.end() && ordinal->is_boolean() && ordinal->get<bool>();
  return Message(std::move(plural));
}

}  // namespace

const std::string& PluralMessage::textFor(std::string_view category) const {
  const auto found = texts.find(category);
  return found != texts.end() ? found->second : texts.find("other")->second;
}

Catalogue Catalogue::fromJson(const nlohmann::ordered_json& messages) {
  Catalogue catalogue;
  if (!messages.is_object()) return catalogue;
  for (const auto& [key, value] : messages.items()) {
    auto message = readMessage(value);
    if (!message) continue;
    if (const auto* text = std::get_if<std::string>(&*message)) catalogue.keysByText_.insert_or_assign(*text, key);
    catalogue.messages_.insert_or_assign(key, std::move(*message));
  }
  return catalogue;
}

std::optional<Catalogue> Catalogue::parse(std::string_view json) {
  auto messages = nlohmann::ordered_json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (!messages.is_object()) return std::nullopt;
  return fromJson(messages);
}

const Message* Catalogue::find(std::string_view key) const {
  const auto found = messages_.find(key);
  return found == messages_.end() ? nullptr : &found->second;
}

const std::string* Catalogue::keyOfText(std::string_view text) const {
  const auto found = keysByText_.find(text);
  return found == keysByText_.end() ? nullptr : &found->second;
}

}  // namespace varnel::i18n
