#include "core/i18n/translator.h"

#include <cstdlib>
#include <stdexcept>

#include "core/i18n/fill.h"
#include "core/i18n/label_patterns.h"
#include "core/i18n/paths.h"

namespace varnel::i18n {

namespace {

double countOf(const nlohmann::json& params) {
  if (!params.is_object()) return 0;
  const auto count = params.find("count");
  return count != params.end() && count->is_number() ? count->get<double>() : 0;
}

template <typename... Visitors>
struct Overloaded : Visitors... {
  using Visitors::operator()...;
};
template <typename... Visitors>
Overloaded(Visitors...) -> Overloaded<Visitors...>;

}  // namespace

Translator::Translator(std::string_view language, const Catalogue& own, const Catalogue& englishCatalogue)
    : language_(&languageOf(language)),
      own_(&own),
      english_(&englishCatalogue),
      ownRules_(language_->locale),
      englishRules_(english.locale) {}

std::string Translator::t(std::string_view key, const nlohmann::json& params) const {
  const Message* message = own_->find(key);
  const PluralRules* rules = &ownRules_;
  if (!message) {
    message = english_->find(key);
    rules = &englishRules_;
  }
  if (!message) throw std::invalid_argument("Unknown message: " + std::string(key));
  if (const auto* text = std::get_if<std::string>(message)) return fill(*text, params);
  const auto& plural = std::get<PluralMessage>(*message);
  const auto kind = plural.ordinal ? PluralKind::Ordinal : PluralKind::Cardinal;
  return fill(plural.textFor(rules->category(countOf(params), kind)), params);
}

std::string Translator::say(const nlohmann::json& message) const {
  if (message.is_string()) return message.get<std::string>();
  auto values = message.value("values", nlohmann::json::object());
  for (auto& value : values) {
    if (value.is_object() && value.contains("key")) value = say(value);
  }
  return t(message.at("key").get<std::string>(), values);
}

std::string Translator::label(std::string_view text, const nlohmann::json& params) const {
  if (const std::string* key = english_->keyOfText(text)) return t(*key, params);
  if (const auto pattern = matchLabelPattern(text)) {
    return std::visit(
        Overloaded{
            [&](const UnderAge& under) { return t("under_age", {{"age", under.age}}); },
            [&](const VeteranGroup& veteran) { return label("Veteran") + " " + std::string(veteran.group); },
            [&](const TeamOf& team) { return t("category_team", {{"category", label(team.category)}}); },
            [&](const PoolNumber& pool) { return t("pool_number", {{"number", pool.number}}); },
            [&](const RoundPool& round) { return t("round_pool", {{"round", round.round}, {"pool", round.pool}}); },
            [&](const TableOf& table) {
              return t("table_of", {{"count", std::strtod(std::string(table.count).c_str(), nullptr)}});
            },
        },
        *pattern);
  }
  return params.is_null() ? std::string(text) : fill(text, params);
}

std::string Translator::title(const EventDetails& event) const {
  return t("category_gender_weapon_e3f036", {{"category", label(event.category)},
                                             {"gender", label(genderText(event.gender))},
                                             {"weapon", label(weaponText(event.weapon))}});
}

std::string Translator::ordinal(double count) const { return t("ordinal", {{"count", count}}); }

std::string Translator::path(std::string_view path) const { return localisedPath(path, *language_); }

}  // namespace varnel::i18n
