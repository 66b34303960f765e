#pragma once
// The program `varnel --serve` as a child process on a free port, for tests and benchmarks that
// need the real process (what it maps, how much memory it holds, the CPU it spends). Stopped with
// SIGTERM when it goes out of scope.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace varnel::testing {

class ServeProgram {
 public:
  ServeProgram(const std::filesystem::path& program, const std::filesystem::path& dataDir) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<std::string> arguments{program.string(), "--serve", "--port", "0", "--data-dir", dataDir.string()};
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    if (::posix_spawn(&child_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) child_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    output_ = ::fdopen(pipeEnds[0], "r");
    if (child_ == 0 || output_ == nullptr) return;
    // It prints its address once it serves.
    char line[512] = {};
    std::cmatch match;
    if (std::fgets(line, sizeof line, output_) != nullptr &&
        std::regex_search(line, match, std::regex(R"(serving on http://127\.0\.0\.1:(\d+))"))) {
      port_ = std::stoi(match[1]);
    }
  }
  ~ServeProgram() {
    stop();
    if (output_ != nullptr) std::fclose(output_);
  }
  ServeProgram(const ServeProgram&) = delete;
  ServeProgram& operator=(const ServeProgram&) = delete;

  // 0 when it did not start serving.
  int port() const { return port_; }
  pid_t pid() const { return child_; }

  std::string procFile(const std::string& name) const {
    std::ifstream file("/proc/" + std::to_string(child_) + "/" + name);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }

  // A "kB" line of /proc/PID/status such as "VmRSS", in bytes; nothing when absent.
  std::optional<std::size_t> statusBytes(const std::string& field) const {
    std::ifstream status("/proc/" + std::to_string(child_) + "/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.starts_with(field + ":")) return std::stoull(line.substr(field.size() + 1)) * 1024;
    }
    return std::nullopt;
  }

  // SIGTERM, then its exit status (-1 when it did not exit by itself).
  int stop() {
    if (child_ <= 0) return exitStatus_;
    ::kill(child_, SIGTERM);
    int status = 0;
    ::waitpid(child_, &status, 0);
    child_ = 0;
    exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return exitStatus_;
  }

 private:
  pid_t child_ = 0;
  FILE* output_ = nullptr;
  int port_ = 0;
  int exitStatus_ = -1;
};

}  // namespace varnel::testing
