#include "core/i18n/email.h"

#include <algorithm>
#include <cstdlib>

namespace varnel::i18n {

namespace {

// Whether one replaced, removed or swapped character at the first difference makes the two
// equal; equal texts are not a slip.
bool oneSlipApart(std::string_view left, std::string_view right) {
  if (left == right) return false;
  const auto lengthGap = static_cast<long>(left.size()) - static_cast<long>(right.size());
  if (std::labs(lengthGap) > 1) return false;
  std::size_t at = 0;
  while (at < left.size() && at < right.size() && left[at] == right[at]) ++at;
  const auto tail = [](std::string_view text, std::size_t from) { return text.substr(std::min(from, text.size())); };
  const bool replaced = tail(left, at + 1) == tail(right, at + 1);
  const bool removedFromLeft = tail(left, at + 1) == tail(right, at);
  const bool removedFromRight = tail(left, at) == tail(right, at + 1);
  const bool swapped = at + 1 < left.size() && at + 1 < right.size() && left[at] == right[at + 1] &&
                       left[at + 1] == right[at] && tail(left, at + 2) == tail(right, at + 2);
  return replaced || removedFromLeft || removedFromRight || swapped;
}

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

std::optional<std::string> suggestEmail(std::string_view address) {
  address = trimmed(address);
  const auto at = address.rfind('@');
  if (at == std::string_view::npos) return std::nullopt;
  const std::string_view local = address.substr(0, at);
  std::string domain(address.substr(at + 1));
  // Domains are case-blind; a capitalised common domain is no typo.
  for (char& character : domain) {
    if (character >= 'A' && character <= 'Z') character = static_cast<char>(character - 'A' + 'a');
  }
  if (local.empty() || domain.empty() || std::ranges::find(commonDomains, domain) != commonDomains.end()) {
    return std::nullopt;
  }
  const auto near = std::ranges::find_if(commonDomains, [&](std::string_view common) { return oneSlipApart(domain, common); });
  if (near == commonDomains.end()) return std::nullopt;
  return std::string(local) + "@" + std::string(*near);
}

}  // namespace varnel::i18n
