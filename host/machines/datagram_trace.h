#pragma once
// A record of every datagram the machines' socket hears and sends, with its time, one JSON line
// each, so that what happened with the machines at a venue can be read and played again
// (`cyrano-sim --replay`):
//   {"ms":1234.567,"way":"in","peer":"192.168.1.31:50100","text":"|EFP1|INFO|3|..."}
// `ms` counts from the opening of the trace, `way` is "in" (heard) or "out" (sent), `peer` is the
// machine's address and port, `text` the datagram as text (one character per byte).

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "host/machines/udp_socket.h"

namespace varnel::machines {

// The environment variable naming the trace file of a run; unset or empty: no trace.
inline constexpr const char* traceVariable = "VARNEL_CYRANO_TRACE";

class DatagramTrace {
 public:
  enum class Way { In, Out };

  // A new trace in `file` (an older one there is replaced), or why it cannot be written.
  static std::variant<std::shared_ptr<DatagramTrace>, std::string> open(const std::filesystem::path& file);

  // Safe from any thread; lines are written whole, in the order of the calls.
  void record(Way way, Ipv4Endpoint peer, std::string_view text);

  explicit DatagramTrace(std::ofstream file) : file_(std::move(file)) {}

 private:
  std::mutex mutex_;
  std::ofstream file_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// The trace that `traceVariable` names, or nothing; a file that cannot be written is told on
// standard error and the run goes on without a trace.
std::shared_ptr<DatagramTrace> traceFromEnvironment();

}  // namespace varnel::machines
