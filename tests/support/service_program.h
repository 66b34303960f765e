#pragma once
// The real varnel-service program on a free loopback port over a data folder, stopped when the
// test ends. Tests that need the program itself (its options, its memory) rather than the server
// in-process use it.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace varnel::testing {

class ServiceProgram {
 public:
  // `extra` follows the port and data folder on the command line, such as {"--lookups", FILE}.
  explicit ServiceProgram(const std::filesystem::path& data, std::vector<std::string> extra = {}) {
    const std::string program = std::string(VARNEL_BINARY_DIR) + "/bin/varnel-service";
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<std::string> arguments{program, "--port", "0", "--data-dir", data.string()};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const bool spawned = ::posix_spawn(&child_, program.c_str(), &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    output_ = ::fdopen(pipeEnds[0], "r");
    if (!spawned) return;
    char line[256] = {};
    std::cmatch match;
    if (std::fgets(line, sizeof line, output_) != nullptr &&
        std::regex_search(line, match, std::regex(R"(listening on http://127\.0\.0\.1:(\d+))")))
      port_ = std::stoi(match[1]);
  }
  ~ServiceProgram() { stop(); }
  ServiceProgram(const ServiceProgram&) = delete;
  ServiceProgram& operator=(const ServiceProgram&) = delete;

  // 0 when the program did not start listening.
  int port() const { return port_; }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

  // Ends the program; its port then refuses connections.
  void stop() {
    if (child_ > 0) {
      ::kill(child_, SIGTERM);
      ::waitpid(child_, nullptr, 0);
      child_ = 0;
    }
    if (output_ != nullptr) std::fclose(output_);
    output_ = nullptr;
  }

  // The next line the program prints after its first (a sign-in code, in development), without
  // its line break; empty once it has stopped.
  std::string nextLine() {
    char line[512] = {};
    if (output_ == nullptr || std::fgets(line, sizeof line, output_) == nullptr) return {};
    std::string text(line);
    if (text.ends_with('\n')) text.pop_back();
    return text;
  }

  // The program's resident memory at its highest so far, in bytes.
  std::size_t peakMemory() const {
    std::ifstream status("/proc/" + std::to_string(child_) + "/status");
    std::string line;
    while (std::getline(status, line))
      if (line.starts_with("VmHWM:")) return std::stoull(line.substr(6)) * 1024;
    return 0;
  }

 private:
  pid_t child_ = 0;
  FILE* output_ = nullptr;
  int port_ = 0;
};

}  // namespace varnel::testing
