#include "host/update/start_task.h"

#include <exception>

namespace varnel::update {

void noUpdate(shell::Shell&) {}

StartTask::StartTask(shell::Shell& shell, UpdateStep step)
    : thread_([&shell, step = std::move(step)] {
        try {
          step(shell);
        } catch (const std::exception&) {
          // A failed update step only means the main window opens now.
        }
        shell.show("main");
        shell.focus("main");
        shell.close("splash");
      }) {}

StartTask::~StartTask() {
  if (thread_.joinable()) thread_.join();
}

StartTask startTask(shell::Shell& shell, UpdateStep step) { return StartTask(shell, std::move(step)); }

}  // namespace varnel::update
