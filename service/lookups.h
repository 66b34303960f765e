#pragma once
// The fencer look-ups, answered from a small JSON file given with --lookups, so that the entries
// tab's search and licence check run against something real in development and tests:
//
//   {"fencers": [{"key", "name", "given"?, "family"?, "club"?, "nation"?, "licence"?,
//                 "competition"?, "rank"?}...],
//    "bf": {"LICENCE": {"given", "family", "club"?, "nation"?, "rank"?, "expires"?}...},
//    "rankings": {"SOURCE": {"name", "standings": [{"name", "club"?, "rank"}...]}...}}
//
// ("bf" may also be a list of members, each with its "licence".) A service started without the
// file answers every look-up empty.

#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "service/database.h"

namespace varnel::online {

class Lookups {
 public:
  // At most this many fencers answer one search: the page lists them, it does not page them.
  static constexpr std::size_t mostFound = 50;

  // Reads the file; a failure names what is wrong with it.
  static std::variant<Lookups, OpenFailure> load(const std::filesystem::path& file);
  // The same from the file's text.
  static std::variant<Lookups, OpenFailure> read(std::string_view text);
  // Answers nothing to every look-up.
  Lookups() = default;

  // {fencers: [...]}: those whose name (as listed, or given and family names either way round),
  // licence or key holds `text`, compared without case or accents; with a nation, only fencers
  // of it. In the file's order, at most mostFound.
  // Text of spaces only finds nobody.
  nlohmann::ordered_json findFencers(std::string_view text, std::string_view nation) const;

  // {member: the record or null} for the licence as written.
  nlohmann::ordered_json member(std::string_view licence) const;

  // {ranking: the source's ranking or null}, whatever the event asked for.
  nlohmann::ordered_json ranking(std::string_view source) const;

 private:
  struct Fencer {
    nlohmann::ordered_json record;  // as listed, with only the fields the answer may carry
    std::vector<std::string> folded;  // the texts a search matches, folded
    std::string nation;               // in capitals
  };
  std::vector<Fencer> fencers_;
  std::vector<std::pair<std::string, nlohmann::ordered_json>> members_;  // by licence, sorted
  nlohmann::ordered_json rankings_ = nlohmann::ordered_json::object();  // by source
};

// Lower case without accents: "Núñez" and "NUNEZ" both fold to "nunez".
std::string foldForSearch(std::string_view text);

}  // namespace varnel::online
