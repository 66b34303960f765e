/*
 * Runs the update step on a thread of its own, then either asks the shell to quit or shows the
 * main window and closes the splash.
 */
#include "host/update/start_task.h"

#include <exception>

namespace varnel::update {

std::optional<std::filesystem::path> noUpdate(shell::Shell&) { return std::nullopt; }

// The result lives on the heap so the thread's reference to it stays valid when a StartTask is
// moved.
StartTask::StartTask(shell::Shell& shell, UpdateStep step)
    : installed_(std::make_unique<std::optional<std::filesystem::path>>()),
      thread_([&shell, step = std::move(step), &installed = *installed_] {
        try {
          // An exception leaves installed empty, so the main window opens.
          installed = step(shell);
        } catch (const std::exception&) {
          // A failed update step only means the main window opens now.
        }
        if (installed) {
          shell.quit();
          return;
        }
        shell.show("main");
        shell.focus("main");
        shell.close("splash");
      }) {}

StartTask::~StartTask() {
  if (thread_.joinable()) thread_.join();
}

std::optional<std::filesystem::path> StartTask::installed() {
  if (thread_.joinable()) thread_.join();
  return *installed_;
}

StartTask startTask(shell::Shell& shell, UpdateStep step) { return StartTask(shell, std::move(step)); }

}  // namespace varnel::update
