// Datagrams from the machines, one a line, run through one piste's dialogue on a small drawn
// pool: nothing may crash, every text sent must read back as a message to that piste, whatever
// is recorded must be facts the engine reads back, and the pool must rebuild after each write.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/cyrano/datagram_bytes.h"
#include "core/cyrano/parse.h"
#include "core/cyrano/piste_key.h"
#include "core/engine/stages/event_stages.h"
#include "core/facts/fact_keys.h"
#include "core/facts/fact_log.h"
#include "core/facts/read_fact.h"
#include "core/machines/piste_dialogue.h"
#include "core/machines/strips.h"

namespace {

using namespace varnel;
using nlohmann::json;

void require(bool holds) {
  if (!holds) std::abort();
}

constexpr std::string_view event = "5f0c2a9e-7d41-4c1b-9e2a-0b6f3c8d1e57";

facts::FactLog smallPool() {
  facts::FactLog log("local.0a1b2c3d");
  const auto put = [&](const std::string& key, json value) { log.write(key, std::move(value), "2026-12-14T10:00:00.000Z"); };
  json order = json::array();
  for (const std::string id : {"a1b2c3d4", "9f8e7d6c", "0c0c0c03", "0c0c0c04"}) {
    put(facts::factKeys::fencer(event, id), {{"given", "Ann"}, {"family", id}, {"club", ""}, {"nation", "FRA"}});
    put(facts::factKeys::present(event, id), true);
    order.push_back(id);
  }
  put(facts::factKeys::rounds(event), json::array({{{"kind", "pools"}, {"hits", 5}}, {{"kind", "de"}, {"hits", 15}}}));
  put(facts::factKeys::pools(event), {{"id", "d1"}, {"sizes", {4}}, {"order", order}});
  put(facts::factKeys::where(event, "pool/d1/1"), {{"piste", "1"}, {"referee", "Martin"}});
  return log;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto log = smallPool();
  const std::vector<machines::MachineEvent> events{{std::string(event), "epee", ""}};
  machines::PisteMemory memory;
  const std::span<const std::uint8_t> bytes(data, size);
  std::int64_t clock = 0;
  for (std::size_t start = 0; start <= bytes.size();) {
    const auto end = std::find(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end(), std::uint8_t{'\n'});
    const auto text = cyrano::decodeDatagram(bytes.subspan(start, static_cast<std::size_t>(end - bytes.begin()) - start));
    start = static_cast<std::size_t>(end - bytes.begin()) + 1;

    const auto piste = cyrano::pisteKey(text);
    const auto parsed = cyrano::parseCyrano(text);
    if (!piste || !parsed) continue;
    const auto message = machines::receiveMessage(memory, *parsed, ++clock);
    (void)machines::machineStrip(message, clock);
    if (!machines::needsAnswer(message)) continue;

    const auto map = log.read();
    const auto bouts = machines::boutsOnPiste(map, events, *piste);
    const auto answer = machines::answerPiste(memory, bouts, message);
    for (const auto& sent : answer.send) {
      const auto back = cyrano::parseCyrano(sent);
      require(back.has_value());
      require(back->command == "DISP" || back->command == "ACK" || back->command == "NAK");
    }
    for (const auto& pair : answer.record) {
      const auto key = facts::parseFactKey(pair.key);
      require(key.has_value() && key->event == event);
      require(facts::readFactValue(pair.key, pair.value).has_value());
      log.write(pair.key, pair.value, "2026-12-14T10:00:01.000Z");
    }
    const auto after = log.read();
    require(engine::eventStages(after, event).at(0).drawn.has_value());
  }
  return 0;
}
