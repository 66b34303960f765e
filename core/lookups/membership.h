#pragma once
// One look-up of a federation membership by licence, as the host got it: not asked, failed (no
// answer, a failed status, or an answer of the wrong shape), or answered with a member or nobody.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace varnel::lookups {

struct Membership {
  enum class State { NotAsked, Failed, Answered };
  State state = State::NotAsked;
  nlohmann::ordered_json member;  // answered: an object, or null for nobody with that licence

  static Membership notAsked() { return {}; }
  static Membership failed() { return {State::Failed, nullptr}; }
  // Reads the answer of /lookup/bf/{licence}: {member: object or null}; anything else failed.
  static Membership fromAnswer(const nlohmann::ordered_json& answer);

  bool found() const { return state == State::Answered && member.is_object(); }
};

// The member's text field, or empty when absent or not text.
std::string memberText(const nlohmann::ordered_json& member, std::string_view field);

// A ranking as shown: a whole number without its fraction ("12"), text as it is, else empty.
std::string rankText(const nlohmann::ordered_json& rank);

// Whether a membership that runs to `expires` (an ISO date) has run out by `today` (ISO date).
// An empty `expires` never has.
bool hasExpired(std::string_view expires, std::string_view today);

}  // namespace varnel::lookups
