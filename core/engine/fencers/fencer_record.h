#pragma once
// What a fencer's entry holds, as stored in a `fencer` fact, and the comparisons between entries.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace varnel::engine {

// A ranking value is a position: 1 is best; 0 and absence mean unranked.
struct FencerRecord {
  std::string given;
  std::string family;
  std::string club;
  std::string nation;   // three capitals, such as GBR, or empty
  std::string licence;  // federation membership number, or empty
  std::optional<double> rank;  // first ranking list
  std::optional<double> second, third, fourth, fifth;  // further lists; never 0 when set
  std::string gender;  // "men", "women" or empty when not given
  bool hidden = false;  // name kept off published pages

  // A value that passed the `fencer` reader, or any value: it is read first. Nothing when the
  // value is not a fencer record (not a plain object).
  static std::optional<FencerRecord> fromValue(const nlohmann::json& value);

  // The value to store: every text field, `rank` (null when none), the other columns and
  // `gender` only when set, `hidden` only when true.
  nlohmann::json toValue() const;

  bool operator==(const FencerRecord&) const = default;
};

// A fencer of an event: the record, its id (the fact key's last part), display name and check-in.
struct EventFencer : FencerRecord {
  std::string id;
  std::string name;  // displayName of the record
  bool present = false;

  bool operator==(const EventFencer&) const = default;
};

// The details to store for a fencer taken elsewhere: names, club, nation, licence, gender and
// `hidden` of `record`, ranking columns of `ranks` (a zero column of `ranks` is left unset).
FencerRecord fencerDetails(const FencerRecord& record, const FencerRecord& ranks);

// The key by which clubs are compared: trimmed, in lower case, runs of white space made one space.
//   normaliseClub("  Salle  Bo\tNN ") == "salle bo nn"
std::string normaliseClub(std::string_view club);

// With a licence on both, the licences decide; otherwise given name, family name and club, each
// compared without regard to case.
bool sameFencer(const FencerRecord& a, const FencerRecord& b);

// The weaker likeness that entry import treats as doubtful: the same given and family names
// (without regard to case) while the two do not both carry a licence.
bool sameNames(const FencerRecord& a, const FencerRecord& b);

}  // namespace varnel::engine
