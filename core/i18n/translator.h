#pragma once
// One language's translator for the texts the host words in the page's language: messages with
// plural forms, fixed English texts from data, event titles and public links.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/i18n/catalogue.h"
#include "core/i18n/languages.h"
#include "core/i18n/plural_rules.h"
#include "core/i18n/vocabulary.h"

namespace varnel::i18n {

class Translator {
 public:
  // Borrows both catalogues, which must outlive the translator; a language without a catalogue
  // of its own passes the English one twice. An unknown code makes an English translator.
  Translator(std::string_view language, const Catalogue& own, const Catalogue& englishCatalogue);

  std::string_view code() const { return language_->code; }
  std::string_view locale() const { return language_->locale; }

  // t("fencers_plural", {{"count", 3}}): the language's message, else the English one with
  // English plural rules. Throws std::invalid_argument "Unknown message: {key}" when neither
  // has it, and "Missing parameter {name} in {text}" for an absent parameter.
  std::string t(std::string_view key, const nlohmann::json& params = nlohmann::json()) const;

  // say({"key": "k", "values": {"name": {"key": "other"}}}): a message as the views carry it, a
  // catalogue key with the values of its placeholders, where a value may itself be such a message
  // (said first, in the same language); a plain string is said as it is.
  std::string say(const nlohmann::json& message) const;

  // label("Under 17") translates a fixed English text: by the English template with that very
  // text, else by its shape (Under, Veteran, Team, Pool, Round, Table of), else the text itself,
  // filled with `params` when they are given (not null).
  std::string label(std::string_view text, const nlohmann::json& params = nlohmann::json()) const;

  // The translated event title, from the message "{category} {gender} {weapon}".
  std::string title(const EventDetails& event) const;

  // The message `ordinal` for the count: "21st".
  std::string ordinal(double count) const;

  // A link to a public page of the online service, with the language's prefix.
  std::string path(std::string_view path) const;

 private:
  const Language* language_;
  const Catalogue* own_;
  const Catalogue* english_;
  PluralRules ownRules_;
  PluralRules englishRules_;
};

}  // namespace varnel::i18n
