#pragma once
// The task that runs at every start while only the splash window is visible: the update step,
// then the main window is shown and focused and the splash window closed. Nothing waits for it;
// the program keeps the task so that it is joined before the shell goes away, and to learn
// whether a newer program was installed and should be started in its place.

#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include "host/shell/shell.h"

namespace varnel::update {

// Checks for a newer release and installs it, reporting progress to the splash window through
// the shell. Gives the newly installed program, or nothing; for anything else the main window
// opens after it.
using UpdateStep = std::function<std::optional<std::filesystem::path>(shell::Shell& shell)>;

// The step for when no update can be made: it ends at once.
std::optional<std::filesystem::path> noUpdate(shell::Shell& shell);

class StartTask {
 public:
  StartTask(shell::Shell& shell, UpdateStep step);
  ~StartTask();  // joins
  StartTask(StartTask&&) noexcept = default;
  StartTask& operator=(StartTask&&) noexcept = delete;
  StartTask(const StartTask&) = delete;
  StartTask& operator=(const StartTask&) = delete;

  // Waits for the task; the program to start instead of this one when an update was installed
  // (the task then asked the shell to quit rather than show the main window).
  std::optional<std::filesystem::path> installed();

 private:
  std::unique_ptr<std::optional<std::filesystem::path>> installed_;
  std::thread thread_;
};

// Starts the task on a thread of its own and returns at once.
StartTask startTask(shell::Shell& shell, UpdateStep step = noUpdate);

}  // namespace varnel::update
