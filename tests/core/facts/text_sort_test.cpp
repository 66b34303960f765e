#include "core/facts/text_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace varnel::facts {
namespace {

// The order must be exactly std::string_view's: the map's prefix searches rely on it.
std::vector<std::string> sortedBoth(const std::vector<std::string>& texts) {
  std::vector<SlotText> items;
  for (std::uint32_t slot = 0; slot < texts.size(); ++slot) items.emplace_back(texts[slot], slot);
  auto expected = items;
  std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  sortTexts(items);
  std::vector<std::string> got;
  for (std::size_t at = 0; at < items.size(); ++at) {
    EXPECT_EQ(items[at].first, expected[at].first) << "at " << at;
    EXPECT_EQ(texts[items[at].second], items[at].first) << "a slot must stay with its text";
    got.emplace_back(items[at].first);
  }
  return got;
}

TEST(TextSort, ordersAsTextsCompareWithEndsPrefixesAndHighBytes) {
  // Few texts (sorted directly) and many sharing long beginnings (split character by character).
  EXPECT_EQ(sortedBoth({"b", "", "ab", "a", "\xC3\x89", "a\x01"}),
            (std::vector<std::string>{"", "a", "a\x01", "ab", "b", "\xC3\x89"}));
  std::vector<std::string> keys;
  std::mt19937 random(7);
  const std::string event = "event/0d7c6c2e-3f4b-4a51-9e0b-6a1f2f0c9d11/";
  for (int index = 0; index < 400; ++index) {
    const auto number = std::to_string(random() % 97);
    keys.push_back(event + "fencer/" + number);
    keys.push_back(event + "present/" + number);
    keys.push_back(event + "fencer/" + number + "\xE2\x80\x93");
    if (index % 50 == 0) keys.push_back(event);
    if (index % 80 == 0) keys.push_back("");
  }
  sortedBoth(keys);
}

}  // namespace
}  // namespace varnel::facts
