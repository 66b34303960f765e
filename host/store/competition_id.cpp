#include "host/store/competition_id.h"

namespace varnel::store {

bool isCompetitionId(std::string_view text) {
  constexpr std::string_view shape = "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx";
  if (text.size() != shape.size()) return false;
  for (std::size_t index = 0; index < shape.size(); ++index) {
    const char character = text[index];
    const bool hex = (character >= '0' && character <= '9') || (character >= 'a' && character <= 'f');
    if (shape[index] == '-' ? character != '-' : !hex) return false;
  }
  return true;
}

}  // namespace varnel::store
