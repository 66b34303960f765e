#pragma once
// The competitions the benchmarks measure, shared by every benchmark that needs one:
//   fencedCompetition()  eleven events of 300 fencers, each through pools, an 80% cut and a
//                        tableau to the final with every bout scored: about 19 700 entries
//   grownCompetition()   the same entries and, in a twelfth event, enough more to make 100 740
// Fencing eleven events takes seconds, so each is built once per benchmark process.

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/facts/fact_log.h"
#include "tests/core/stages/stages_fixture.h"

namespace varnel::bench {

inline constexpr int benchFencers = 300;
inline constexpr int benchEvents = 11;
inline constexpr std::size_t grownEntries = 100'740;

inline std::string benchEventId(int n) { return "5d1f0c2e-7a43-4b8e-9f60-3c2b1a0d9e" + std::to_string(10 + n); }

// The event every action benchmark works on.
inline std::string benchEvent() { return benchEventId(0); }

inline const engine::testing::Competition& fencedCompetition() {
  static const auto competition = [] {
    engine::testing::Competition fenced(11);
    for (int n = 0; n < benchEvents; ++n) {
      engine::testing::EventRun run(fenced, benchEventId(n));
      run.enter(1, benchFencers, 120, 40);
      run.format("fie_cut");
      run.run();
      const auto results = run.results();
      if (!results || !results->final) throw std::logic_error("the benchmark's event did not finish");
    }
    return fenced;
  }();
  return competition;
}

inline std::vector<facts::LogEntry> fencedEntries() {
  const auto& entries = fencedCompetition().log().entries();
  return {entries.begin(), entries.end()};
}

// Another event's late-day log from a second device: fencers, bouts typed and now and then
// corrected, so some versions replace others.
inline std::vector<facts::LogEntry> grownCompetition() {
  auto entries = fencedEntries();
  const auto event = benchEventId(benchEvents);
  const auto first = entries.size();
  for (std::size_t index = 0; entries.size() < grownEntries; ++index) {
    char id[40];
    std::snprintf(id, sizeof id, "local.9e8d7c6b/%06zu", index + 1);
    const bool fencer = index % 10 < 2;
    const auto key = fencer ? "event/" + event + "/fencer/f" + std::to_string(index % 2400)
                            : "event/" + event + "/bout/d1/f" + std::to_string(index % 30000) + ":g";
    nlohmann::json value = fencer ? nlohmann::json{{"given", "Zoë"}, {"family", "Ng"}, {"club", "Salle Île"}}
                                  : nlohmann::json{{"hits", {5, index % 5}}, {"winner", 0}};
    std::vector<std::string> replaces;
    if (index >= 40000 && index % 3 == 0) replaces.push_back(entries[first + index - 30000].id);
    entries.push_back({id, key, std::move(value), std::move(replaces), "2025-05-01T10:00:00.000Z"});
  }
  return entries;
}

}  // namespace varnel::bench
