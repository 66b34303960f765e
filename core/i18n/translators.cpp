#include "core/i18n/translators.h"

#include <array>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "core/i18n/embedded.h"

namespace varnel::i18n {

namespace {

// Each language is parsed on first use, at most once, behind its own once-flag; afterwards the
// slots are only read, so the set may be shared by every thread.
class EmbeddedTranslators {
 public:
  const Catalogue* catalogue(const Language& language) {
    Slot& slot = slots_[languageIndex(language)];
    std::call_once(slot.catalogueOnce, [&] {
      const auto file = embeddedFile(language.code);
      if (!file) return;
      slot.catalogue = Catalogue::parse(*file);
      if (!slot.catalogue) throw std::logic_error("The compiled-in catalogue " + std::string(language.code) + " is no JSON object");
    });
    return slot.catalogue ? &*slot.catalogue : nullptr;
  }

  const Translator& translator(const Language& language) {
    Slot& slot = slots_[languageIndex(language)];
    std::call_once(slot.translatorOnce, [&] {
      const Catalogue* englishCatalogue = catalogue(english);
      const Catalogue& fallback = englishCatalogue ? *englishCatalogue : empty_;
      const Catalogue* own = catalogue(language);
      slot.translator.emplace(language.code, own ? *own : fallback, fallback);
    });
    return *slot.translator;
  }

 private:
  struct Slot {
    std::once_flag catalogueOnce;
    std::optional<Catalogue> catalogue;
    std::once_flag translatorOnce;
    std::optional<Translator> translator;
  };
  std::array<Slot, languages.size()> slots_;
  const Catalogue empty_{};
};

EmbeddedTranslators& embeddedTranslators() {
  static EmbeddedTranslators translators;
  return translators;
}

}  // namespace

const Translator& translatorFor(std::string_view language) {
  return embeddedTranslators().translator(languageOf(language));
}

const Catalogue* embeddedCatalogue(std::string_view language) {
  const Language& found = languageOf(language);
  if (found.code != language) return nullptr;
  return embeddedTranslators().catalogue(found);
}

}  // namespace varnel::i18n
