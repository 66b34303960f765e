/*
 * Looks up the translation key for a state letter and translates it; a letter with no key gives
 * empty text.
 */
#include "core/machines/state_label.h"

#include "core/cyrano/vocabulary.h"

namespace varnel::machines {

std::string stateLabel(const i18n::Translator& translator, std::string_view state) {
  const auto key = cyrano::stateMessageKey(state);
  return key ? translator.t(*key) : std::string();
}

}  // namespace varnel::machines
