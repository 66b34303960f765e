#include "host/machines/datagram_trace.h"

#include <cmath>
#include <cstdlib>
#include <iostream>

#include <nlohmann/json.hpp>

namespace varnel::machines {

std::variant<std::shared_ptr<DatagramTrace>, std::string> DatagramTrace::open(const std::filesystem::path& file) {
  std::ofstream stream(file, std::ios::binary | std::ios::trunc);
  if (!stream) return "cannot write the machines' trace " + file.string();
  return std::make_shared<DatagramTrace>(std::move(stream));
}

void DatagramTrace::record(Way way, Ipv4Endpoint peer, std::string_view text) {
  std::lock_guard lock(mutex_);
  const auto elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
  nlohmann::ordered_json line{{"ms", std::round(elapsed * 1000) / 1000},
                              {"way", way == Way::In ? "in" : "out"},
                              {"peer", peer.text()},
                              {"text", text}};
  // Flushed line by line: a trace is read when something went wrong, often after a crash.
  file_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n' << std::flush;
}

std::shared_ptr<DatagramTrace> traceFromEnvironment() {
  const char* file = std::getenv(traceVariable);
  if (file == nullptr || *file == '\0') return nullptr;
  auto opened = DatagramTrace::open(file);
  if (const auto* problem = std::get_if<std::string>(&opened)) {
    std::cerr << "Varnel: " << *problem << '\n';
    return nullptr;
  }
  return std::get<std::shared_ptr<DatagramTrace>>(opened);
}

}  // namespace varnel::machines
