#pragma once
// Two whole events fenced through the facts the pages write, and ways to look into the XML that
// an export of them gives.

#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine/stages/derived_event.h"
#include "core/exports/xml_writer.h"
#include "core/facts/fact_keys.h"
#include "tests/core/stages/stages_fixture.h"

namespace varnel::exports::testing {

using engine::testing::Competition;
using engine::testing::EventRun;
using engine::testing::fencerId;

inline const std::string eventId = "5d0c8a31-7e2b-4f6a-9c1d-2b3e4f5a6b7c";

inline void where(Competition& competition, const std::string& place, std::string piste, std::string referee) {
  competition.put(facts::factKeys::where(eventId, place), {{"piste", std::move(piste)}, {"referee", std::move(referee)}});
}

// Fourteen fencers, pools to 5 then a tableau to 15 with a bout for third place. In the pools
// f013 withdraws before fencing, f012 after one bout, f011 is excluded; in the tableau f006 is
// excluded and f005 withdraws from their first bouts. The first pool has a referee, the second
// one given as an e-mail address; the final has a referee with characters XML escapes. f001's
// club has a comma, quotes, `&` and `<`.
inline engine::DerivedEvent poolsAndTableau(Competition& competition) {
  EventRun run(competition, eventId);
  run.enter(1, 14, 8, 4);
  competition.put(facts::factKeys::fencer(eventId, fencerId(1)),
                  {{"given", "Zo\u00eb"}, {"family", "d'Arc"}, {"club", "Salle \"Bo\" & <Fils>, Paris"},
                   {"nation", "FRA"}, {"licence", "L-001"}, {"rank", 1}});
  run.rounds({engine::PoolRoundSpec{5}, engine::TableauRoundSpec{15, true}});

  run.draw(1);
  auto round = *run.stage(1).drawn;
  where(competition, round.pools[0].place.place, "1", "Anne MARTIN");
  where(competition, round.pools[1].place.place, "2", "ref@example.org");
  const auto in = [](const engine::PoolBout& bout, const std::string& id) {
    return bout.right.id == id || bout.left.id == id;
  };
  const auto scoreOneBoutOfF012 = [&] {
    for (const auto& pool : round.pools)
      for (const auto& bout : pool.bouts)
        if (in(bout, fencerId(12)) && !in(bout, fencerId(13)) && !in(bout, fencerId(11)))
          return run.scorePool(round.draw, bout, engine::testing::poolWin(engine::Side::Left, 2));
  };
  scoreOneBoutOfF012();
  competition.put(facts::factKeys::out(eventId, round.draw, fencerId(13)), "withdrew");
  competition.put(facts::factKeys::out(eventId, round.draw, fencerId(12)), "withdrew");
  competition.put(facts::factKeys::out(eventId, round.draw, fencerId(11)), "excluded");
  run.fence(1);

  run.draw(2);
  const auto tableau = *run.stage(2).table;
  for (const auto& table : tableau.tables)
    if (table.size == 2) where(competition, table.bouts[0].place, "Finale", "Jos\u00e9 \"Pep\" <Garc\u00eda> & Co");
  run.fence(2, engine::testing::strongerWins, [](const engine::TableauBout& bout) -> std::optional<engine::testing::DeScore> {
    for (const auto side : {engine::BoutSide::Top, engine::BoutSide::Bottom}) {
      const auto& fencer = side == engine::BoutSide::Top ? bout.top : bout.bottom;
      const auto other = side == engine::BoutSide::Top ? engine::BoutSide::Bottom : engine::BoutSide::Top;
      if (fencer->id == fencerId(6)) return engine::testing::DeScore{other, std::nullopt, engine::OutStatus::Excluded};
      if (fencer->id == fencerId(5)) return engine::testing::DeScore{other, std::nullopt, engine::OutStatus::Withdrew};
    }
    return engine::testing::strongerWinsDe(bout);
  });
  return engine::deriveEvent(competition.read(), eventId);
}

// Sixteen fencers straight into a tableau with a repechage from the table of 16, a final of 8,
// a bout for third place and placement bouts down to 8.
inline engine::DerivedEvent repechageTableau(Competition& competition) {
  EventRun run(competition, eventId);
  run.enter(1, 16, 16, 4);
  engine::TableauRoundSpec de{15, true};
  de.repechage = 16;
  de.placement = 8;
  run.rounds({de});
  run.run();
  return engine::deriveEvent(competition.read(), eventId);
}

inline const XmlElement* child(const XmlElement& parent, std::string_view name) {
  for (const auto& each : parent.children)
    if (each.name == name) return &each;
  return nullptr;
}

inline std::vector<const XmlElement*> children(const XmlElement& parent, std::string_view name) {
  std::vector<const XmlElement*> found;
  for (const auto& each : parent.children)
    if (each.name == name) found.push_back(&each);
  return found;
}

inline std::optional<std::string> attribute(const XmlElement& element, std::string_view name) {
  for (const auto& [key, value] : element.attributes)
    if (key == name) return value;
  return std::nullopt;
}

// Every element path ("CompetitionIndividuelle/Tireurs/Tireur") with the names of the attributes
// met on it, read from the tags of a document (declaration and comments skipped).
inline std::map<std::string, std::set<std::string>> structureOf(std::string_view xml) {
  std::map<std::string, std::set<std::string>> structure;
  std::vector<std::string> path;
  const auto joined = [&] {
    std::string text;
    for (const auto& name : path) text += (text.empty() ? "" : "/") + name;
    return text;
  };
  for (std::size_t at = xml.find('<'); at != std::string_view::npos; at = xml.find('<', at + 1)) {
    if (xml.substr(at, 4) == "<!--") {
      at = xml.find("-->", at);
      continue;
    }
    if (xml.substr(at, 2) == "<?") continue;
    const auto end = xml.find('>', at);
    const auto tag = xml.substr(at + 1, end - at - 1);
    if (tag.starts_with('/')) {
      path.pop_back();
      continue;
    }
    const auto nameEnd = tag.find_first_of(" \t\n/");
    path.emplace_back(tag.substr(0, nameEnd));
    auto& attributes = structure[joined()];
    for (std::size_t equals = tag.find("=\""); equals != std::string_view::npos; equals = tag.find("=\"", equals + 2)) {
      auto start = tag.find_last_of(" \t\n", equals);
      attributes.emplace(tag.substr(start + 1, equals - start - 1));
      equals = tag.find('"', equals + 2);
    }
    if (tag.ends_with('/')) path.pop_back();
  }
  return structure;
}

}  // namespace varnel::exports::testing
