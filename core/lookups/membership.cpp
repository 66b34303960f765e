/*
 * Reads a membership look-up answer and provides the shared helpers that read a member's text
 * fields, format ranks and compare expiry dates.
 */
#include "core/lookups/membership.h"

#include <cmath>

#include "core/facts/unicode_text.h"

namespace varnel::lookups {

Membership Membership::fromAnswer(const nlohmann::ordered_json& answer) {
  if (!answer.is_object()) return failed();
  const auto member = answer.find("member");
  if (member == answer.end() || !(member->is_null() || member->is_object())) return failed();
  return {State::Answered, *member};
}

std::string memberText(const nlohmann::ordered_json& member, std::string_view field) {
  if (!member.is_object()) return {};
  const auto found = member.find(field);
  return found != member.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::string rankText(const nlohmann::ordered_json& rank) {
  if (rank.is_string()) return facts::trimmed(rank.get<std::string>());
  if (!rank.is_number()) return {};
  const auto value = rank.get<double>();
  // 12.0 gives "12", while 12.5 falls through to dump() and gives "12.5"; the bound keeps the cast
  // within long long.
  if (value == std::floor(value) && std::abs(value) < 1e15) return std::to_string(static_cast<long long>(value));
  return rank.dump();
}

bool hasExpired(std::string_view expires, std::string_view today) {
  // The date parts are compared as text, which orders ISO dates; a membership that expires today
  // has not yet run out.
  return !expires.empty() && expires.substr(0, 10) < today.substr(0, 10);
}

}  // namespace varnel::lookups
