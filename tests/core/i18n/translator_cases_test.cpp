// The translator cases shared with the pages' tests (tests/i18n/translator_cases.json); rows
// marked "web" concern what only the pages do, such as formatting dates.

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/i18n/dates.h"
#include "core/i18n/email.h"
#include "core/i18n/nations.h"
#include "core/i18n/slug.h"
#include "core/i18n/translator.h"
#include "core/i18n/translators.h"

namespace varnel::i18n {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

const ordered_json& cases() {
  static const ordered_json all = [] {
    std::ifstream file(VARNEL_SOURCE_DIR "/tests/i18n/translator_cases.json");
    std::stringstream text;
    text << file.rdbuf();
    return ordered_json::parse(text.str());
  }();
  return all;
}

// The fixture catalogues of the cases and a translator over them for each language asked.
class Fixture {
 public:
  Fixture() {
    for (const auto& [code, messages] : cases().at("catalogues").items()) {
      catalogues_.emplace(code, Catalogue::fromJson(messages));
    }
  }

  Translator translator(const std::string& code) const {
    const Catalogue& english = catalogues_.at("en");
    const auto own = catalogues_.find(std::string(languageOf(code).code));
    return Translator(code, own == catalogues_.end() ? english : own->second, english);
  }

 private:
  std::map<std::string, Catalogue> catalogues_;
};

const Fixture& fixture() {
  static const Fixture built;
  return built;
}

bool webOnly(const ordered_json& row) { return row.value("web", false); }

json paramsOf(const ordered_json& row) { return row.contains("params") ? json(row["params"]) : json(); }

// Checks the row's "expect" or, when it names an "error", that the call throws exactly that text.
template <typename Call>
void check(const ordered_json& row, Call call) {
  SCOPED_TRACE(row.dump());
  if (row.contains("error")) {
    try {
      const std::string text = call();
      ADD_FAILURE() << "gave " << text << " instead of failing";
    } catch (const std::invalid_argument& error) {
      EXPECT_EQ(error.what(), row["error"].get<std::string>());
    }
  } else {
    EXPECT_EQ(call(), row["expect"].get<std::string>());
  }
}

TEST(I18nTranslator, looks_up_messages_with_plural_forms_and_parameters) {
  for (const auto& row : cases()["t"]) {
    check(row, [&] { return fixture().translator(row["lang"]).t(row["key"].get<std::string>(), paramsOf(row)); });
  }
}

TEST(I18nTranslator, words_ordinals_by_the_languages_ordinal_rules) {
  for (const auto& row : cases()["ordinal"]) {
    const Translator translator = fixture().translator(row["lang"]);
    for (std::size_t index = 0; index < row["counts"].size(); ++index) {
      EXPECT_EQ(translator.ordinal(row["counts"][index].get<double>()), row["expect"][index].get<std::string>())
          << row["lang"] << " " << row["counts"][index];
    }
  }
}

TEST(I18nTranslator, translates_fixed_english_texts_by_catalogue_then_by_shape) {
  for (const auto& row : cases()["label"]) {
    check(row, [&] { return fixture().translator(row["lang"]).label(row["text"].get<std::string>(), paramsOf(row)); });
  }
}

TEST(I18nTranslator, titles_events_in_english_and_translated) {
  for (const auto& row : cases()["title"]) {
    SCOPED_TRACE(row.dump());
    const EventDetails event{row["event"]["weapon"], row["event"]["gender"], row["event"]["category"]};
    EXPECT_EQ(fixture().translator(row["lang"]).title(event), row["expect"].get<std::string>());
    EXPECT_EQ(englishTitle(event), row["english"].get<std::string>());
  }
}

TEST(I18nTranslator, prefixes_public_paths_with_the_language) {
  for (const auto& row : cases()["path"]) {
    if (webOnly(row)) continue;
    check(row, [&] { return fixture().translator(row["lang"]).path(row["path"].get<std::string>()); });
  }
}

TEST(I18nFormatting, slugs_flags_nations_mail_domains_and_days) {
  for (const auto& row : cases()["slugify"]) check(row, [&] { return slugify(row["text"].get<std::string>()); });
  for (const auto& row : cases()["flagOf"]) check(row, [&] { return flagOf(row["code"].get<std::string>()); });
  for (const auto& row : cases()["iocFromIso"]) check(row, [&] { return iocFromIso(row["iso"].get<std::string>()); });
  for (const auto& row : cases()["suggestEmail"]) {
    SCOPED_TRACE(row.dump());
    const auto suggestion = suggestEmail(row["address"].get<std::string>());
    if (row["expect"].is_null()) EXPECT_EQ(suggestion, std::nullopt);
    else EXPECT_EQ(suggestion, row["expect"].get<std::string>());
  }
  for (const auto& row : cases()["isIsoDate"]) {
    EXPECT_EQ(isIsoDate(row["text"].get<std::string>()), row["expect"].get<bool>()) << row["text"];
  }
}

TEST(I18nNations, table_pairs_each_nation_with_its_own_country) {
  std::set<std::string> iocCodes, isoCodes;
  for (const Nation& nation : nations()) {
    EXPECT_EQ(nation.ioc.size(), 3u) << nation.ioc;
    EXPECT_EQ(nation.iso.size(), 2u) << nation.ioc;
    iocCodes.insert(nation.ioc);
    isoCodes.insert(nation.iso);
  }
  EXPECT_EQ(nations().size(), 207u);
  EXPECT_EQ(iocCodes.size(), 207u);
  EXPECT_EQ(isoCodes.size(), 207u);
}

TEST(I18nEmbedded, one_translator_per_language_and_english_for_unknown_codes) {
  EXPECT_EQ(&translatorFor("fr"), &translatorFor("fr"));
  EXPECT_EQ(&translatorFor("xx"), &translatorFor("en"));
  EXPECT_EQ(translatorFor("xx").code(), "en");
  EXPECT_EQ(translatorFor("pt").locale(), "pt-PT");
  EXPECT_EQ(embeddedCatalogue("xx"), nullptr);
}

TEST(I18nEmbedded, english_catalogue_holds_what_the_translator_builds_with) {
  const Catalogue* english = embeddedCatalogue("en");
  if (!english) GTEST_SKIP() << "i18n/en.json was absent at build time";
  const auto& real = cases()["realEnglish"];
  for (const auto& key : real["keys"]) EXPECT_NE(english->find(key.get<std::string>()), nullptr) << key;
  const Translator& translator = translatorFor("en");
  for (const auto& row : real["t"]) check(row, [&] { return translator.t(row["key"].get<std::string>(), paramsOf(row)); });
  for (std::size_t index = 0; index < real["ordinal"]["counts"].size(); ++index) {
    EXPECT_EQ(translator.ordinal(real["ordinal"]["counts"][index].get<double>()),
              real["ordinal"]["expect"][index].get<std::string>());
  }
  for (const auto& row : real["title"]) {
    const EventDetails event{row["event"]["weapon"], row["event"]["gender"], row["event"]["category"]};
    EXPECT_EQ(translator.title(event), row["expect"].get<std::string>());
  }
}

TEST(I18nEmbedded, compiled_in_catalogues_say_what_the_files_in_i18n_say) {
  if (!embeddedCatalogue("en")) GTEST_SKIP() << "i18n/en.json was absent at build time";
  for (const Language& language : languages) {
    std::ifstream file(std::string(VARNEL_SOURCE_DIR "/i18n/") + std::string(language.code) + ".json");
    if (!file) {
      EXPECT_EQ(embeddedCatalogue(language.code), nullptr) << language.code;
      continue;
    }
    const auto messages = ordered_json::parse(file);
    const Translator& translator = translatorFor(language.code);
    for (const auto& [key, message] : messages.items()) {
      // Templates without placeholders read back as written; the rest is the cases' business.
      if (message.is_string() && message.get<std::string>().find('{') == std::string::npos) {
        EXPECT_EQ(translator.t(key), message.get<std::string>()) << language.code << " " << key;
      }
    }
  }
}

}  // namespace
}  // namespace varnel::i18n
