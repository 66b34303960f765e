#include "tools/varnel-cli/pools_command.h"

#include <cstdint>
#include <iostream>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/engine/pools/bout_order.h"
#include "core/engine/fencers/fencers.h"
#include "core/engine/pools/pool_club_draw.h"
#include "core/engine/pools/pool_sizes.h"
#include "core/json/bounded_json.h"
#include "tools/varnel-cli/bounded_input.h"

namespace varnel::cli {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;
using namespace varnel::engine;

struct Input {
  json value;
  std::string problem;
  bool tooLong = false;
};

// The fencers of the largest event, with their clubs, take a few hundred kilobytes.
constexpr std::size_t longestInput = 4 * 1024 * 1024;

Input readInput(std::istream& in) {
  const auto text = readAtMost(in, longestInput);
  if (!text) return {json{}, "", true};
  auto value = bounded::parse(*text);
  if (value.is_discarded() || !value.is_object()) return {json{}, "the input is not a JSON object"};
  const auto fencers = value.find("fencers");
  if (fencers == value.end() || !fencers->is_array()) return {json{}, "\"fencers\" must be a list"};
  std::set<std::string> ids;
  for (const auto& fencer : *fencers) {
    if (!fencer.is_object() || !fencer.contains("id") || !fencer["id"].is_string())
      return {json{}, "every fencer needs an \"id\" text"};
    if (!ids.insert(fencer["id"].get<std::string>()).second)
      return {json{}, "fencer " + fencer["id"].get<std::string>() + " is listed twice"};
  }
  return {std::move(value), ""};
}

std::string textOr(const json& object, const char* name) {
  const auto found = object.find(name);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string{};
}

int order(Streams streams) {
  const auto input = readInput(streams.in);
  if (input.tooLong) {
    streams.err << tooLongLine("pools order", longestInput);
    return exitFailed;
  }
  if (!input.problem.empty()) {
    streams.err << "pools order: " << input.problem << '\n';
    return exitFailed;
  }
  const auto pistesValue = input.value.value("pistes", json(1));
  if (pistesValue != json(1) && pistesValue != json(2)) {
    streams.err << "pools order: \"pistes\" must be 1 or 2\n";
    return exitFailed;
  }
  std::vector<PoolEntrant> fencers;
  for (const auto& fencer : input.value["fencers"])
    fencers.push_back({fencer["id"].get<std::string>(), normaliseClub(textOr(fencer, "team"))});
  const auto outcome = orderPoolBouts(fencers, pistesValue == json(2) ? Pistes::Two : Pistes::One);
  if (const auto* failure = std::get_if<BoutOrderFailure>(&outcome)) {
    streams.err << "pools order: " << failure->text << '\n';
    return exitFailed;
  }
  const auto& result = std::get<PoolBoutOrder>(outcome);
  ordered_json output;
  output["order"] = result.order;
  output["bouts"] = ordered_json::array();
  for (const auto& bout : result.bouts) output["bouts"].push_back({bout.first, bout.second});
  if (!result.pistes.empty()) output["pistes"] = result.pistes;
  output["rule"] = boutOrderRuleName(result.rule);
  streams.out << output.dump(2) << '\n';
  return exitDone;
}

// Uniform numbers in [0, 1) from a seeded generator, the same on every machine.
RandomSource seededSource(std::uint64_t seed) {
  return [generator = std::mt19937_64(seed)]() mutable { return static_cast<double>(generator() >> 11) * 0x1.0p-53; };
}

int draw(Streams streams) {
  const auto input = readInput(streams.in);
  if (input.tooLong) {
    streams.err << tooLongLine("pools draw", longestInput);
    return exitFailed;
  }
  if (!input.problem.empty()) {
    streams.err << "pools draw: " << input.problem << '\n';
    return exitFailed;
  }
  const auto& value = input.value;
  std::vector<EventFencer> entries;
  for (const auto& fencer : value["fencers"]) {
    EventFencer entry;
    entry.id = fencer["id"].get<std::string>();
    entry.club = textOr(fencer, "club");
    if (fencer.contains("rank") && fencer["rank"].is_number()) entry.rank = fencer["rank"].get<double>();
    entries.push_back(std::move(entry));
  }
  const bool later = value.value("later", json(false)) == json(true);

  // With a seed, a first round is seeded as the event page does it: by ranking, fencers level
  // drawn by lot. Without one (and in later rounds) the list is already in seed order.
  std::vector<std::string> seedOrder;
  if (value.contains("seed") && !later) {
    if (!value["seed"].is_number_integer()) {
      streams.err << "pools draw: \"seed\" must be a whole number\n";
      return exitFailed;
    }
    seedOrder = firstStageOrder(entries, seededSource(value["seed"].get<std::uint64_t>()), {});
  } else {
    for (const auto& entry : entries) seedOrder.push_back(entry.id);
  }
  std::vector<SeededFencer> seeded;
  for (const auto& id : seedOrder)
    for (const auto& entry : entries)
      if (entry.id == id) seeded.push_back(SeededFencer{entry, static_cast<int>(seeded.size()) + 1});

  std::optional<PoolSizes> sizes;
  if (value.contains("sizes")) {
    PoolSizes asked;
    long long total = 0;
    for (const auto& size : value["sizes"]) {
      if (!size.is_number_integer() || size.get<long long>() < 0 || size.get<long long>() > 1000) {
        streams.err << "pools draw: \"sizes\" must be a list of pool sizes\n";
        return exitFailed;
      }
      asked.push_back(size.get<int>());
      total += asked.back();
    }
    if (total != static_cast<long long>(seeded.size())) {
      streams.err << "pools draw: the sizes hold " << total << " fencers, but " << seeded.size() << " are listed\n";
      return exitFailed;
    }
    sizes = asked;
  } else {
    sizes = chosenPoolSizes(static_cast<int>(seeded.size()), std::nullopt);
    if (!sizes) {
      streams.err << "pools draw: at least three fencers are needed\n";
      return exitFailed;
    }
  }

  const auto made = drawClubPools(seeded, *sizes, later ? Later::Yes : Later::No);
  ordered_json output;
  output["order"] = seedOrder;
  output["sizes"] = *sizes;
  output["pools"] = made.pools;
  output["moves"] = ordered_json::array();
  for (const auto& move : made.moves) output["moves"].push_back({{"id", move.id}, {"from", move.from}, {"to", move.to}});
  output["clashes"] = ordered_json::array();
  for (const auto& clash : made.clashes)
    output["clashes"].push_back(
        {{"pool", clash.pool}, {"criterion", clash.criterion}, {"value", clash.value}, {"ids", clash.ids}});
  streams.out << output.dump(2) << '\n';
  return exitDone;
}

}  // namespace

int poolsCommand(Arguments arguments, Streams streams) {
  if (arguments.size() == 1 && arguments[0] == "order") return order(streams);
  if (arguments.size() == 1 && arguments[0] == "draw") return draw(streams);
  streams.err << "usage: varnel-cli pools order|draw (reads JSON on stdin)\n";
  return exitUsage;
}

}  // namespace varnel::cli
