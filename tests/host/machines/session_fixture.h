#pragma once
// A competition store on disk holding the machines tests' competition (one épée event, two pools
// of four drawn), and the machine's datagrams as texts.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/cyrano/format.h"
#include "host/store/competition_store.h"
#include "tests/core/machines/competition.h"

namespace varnel::machines::testing {

inline const std::string competitionId = "0d6b6f1e-2c3a-4b5c-8d9e-0f1a2b3c4d5e";

inline store::CompetitionStore openStore(const std::filesystem::path& dataDir) {
  auto opened = store::openCompetitionStore(dataDir, competitionId, std::nullopt, store::systemRandom(), store::systemClock());
  if (store::failed(opened)) throw std::runtime_error(std::get<store::Failure>(opened).text);
  return std::move(std::get<store::CompetitionStore>(opened));
}

// Writes the competition's current facts to the store as one batch.
inline void copyFacts(const Competition& competition, store::CompetitionStore& store) {
  std::vector<facts::FactPair> pairs;
  for (const auto& key : competition.log().read())
    if (!key.first().value->is_null()) pairs.push_back({std::string(key.key), *key.first().value});
  if (store::failed(store.write(pairs))) throw std::runtime_error("the facts were not stored");
}

inline std::string text(const cyrano::CyranoMessage& message) { return cyrano::formatCyrano(message); }

}  // namespace varnel::machines::testing
