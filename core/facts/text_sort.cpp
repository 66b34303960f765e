#include "core/facts/text_sort.h"

#include <algorithm>

namespace varnel::facts {
namespace {

// The character at `depth` as an unsigned byte, or -1 past the end: a text that ends comes before
// every text it begins.
int characterAt(std::string_view text, std::size_t depth) {
  return depth < text.size() ? static_cast<unsigned char>(text[depth]) : -1;
}

// Every text in `texts` shares its first `depth` characters with the others.
void sortFrom(std::span<SlotText> texts, std::size_t depth) {
  constexpr std::size_t fewEnough = 12;
  while (texts.size() > fewEnough) {
    // Three-way partition on one character: below, equal, above the middle one's.
    const int pivot = characterAt(texts[texts.size() / 2].first, depth);
    std::size_t below = 0;
    std::size_t above = texts.size();
    for (std::size_t at = 0; at < above;) {
      const int character = characterAt(texts[at].first, depth);
      if (character < pivot) {
        std::swap(texts[below++], texts[at++]);
      } else if (character > pivot) {
        std::swap(texts[at], texts[--above]);
      } else {
        ++at;
      }
    }
    sortFrom(texts.first(below), depth);
    sortFrom(texts.subspan(above), depth);
    // The equal ones go on at the next character, unless they all ended here (then they are equal).
    if (pivot < 0) return;
    texts = texts.subspan(below, above - below);
    ++depth;
  }
  std::sort(texts.begin(), texts.end(), [depth](const SlotText& a, const SlotText& b) {
    return a.first.substr(std::min(depth, a.first.size())) < b.first.substr(std::min(depth, b.first.size()));
  });
}

}  // namespace

void sortTexts(std::span<SlotText> texts) { sortFrom(texts, 0); }

}  // namespace varnel::facts
