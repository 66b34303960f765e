/*
 * Starts a program with posix_spawnp, optionally sending its standard output to /dev/null, and
 * waits for it to end.
 */
#include "host/update/run_program.h"

#include <spawn.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <cerrno>

extern char** environ;

namespace varnel::update {

namespace {

struct FileActions {
  // Owns the spawn file actions so they are destroyed on every return path.
  FileActions() { ::posix_spawn_file_actions_init(&actions); }
  ~FileActions() { ::posix_spawn_file_actions_destroy(&actions); }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;
  posix_spawn_file_actions_t actions;
};

}  // namespace

int runProgram(const std::vector<std::string>& arguments, Output output) {
  if (arguments.empty()) return -1;
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  FileActions files;
  if (output == Output::Discarded) {
    ::posix_spawn_file_actions_addopen(&files.actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  if (::posix_spawnp(&child, argv[0], &files.actions, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  // A waitpid interrupted by a signal is retried; any other error gives -1.
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  // A child ended by a signal gives -1 rather than an exit status.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace varnel::update
