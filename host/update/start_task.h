#pragma once
// The task that runs at every start while only the splash window is visible: the update step,
// then the main window is shown and focused and the splash window closed. Nothing waits for it;
// the program keeps the task only so that it is joined before the shell goes away.

#include <functional>
#include <thread>

#include "host/shell/shell.h"

namespace varnel::update {

// Checks for a newer release and installs it, reporting progress to the splash window through
// the shell. Its outcome is never looked at: whatever happens, the main window opens after it.
using UpdateStep = std::function<void(shell::Shell& shell)>;

// The step for as long as no release feed is configured: it ends at once.
void noUpdate(shell::Shell& shell);

class StartTask {
 public:
  StartTask(shell::Shell& shell, UpdateStep step);
  ~StartTask();  // joins
  StartTask(StartTask&&) noexcept = default;
  StartTask& operator=(StartTask&&) noexcept = delete;
  StartTask(const StartTask&) = delete;
  StartTask& operator=(const StartTask&) = delete;

 private:
  std::thread thread_;
};

// Starts the task on a thread of its own and returns at once.
StartTask startTask(shell::Shell& shell, UpdateStep step = noUpdate);

}  // namespace varnel::update
