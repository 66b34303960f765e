#pragma once
// Hands work to the GTK main loop from any thread. Once closed (by the shell as it goes away),
// work posted later is dropped and work still queued is skipped, so nothing posted can reach a
// shell that no longer exists.

#include <atomic>
#include <functional>
#include <memory>

namespace varnel::shell {

class MainLoopPoster {
 public:
  MainLoopPoster();

  // Runs the task on the main loop's thread, always later, never inside this call: a worker
  // thread must never end up running GTK code itself.
  void post(std::function<void()> task) const;

  // Called on the main loop's thread.
  void close();

 private:
  struct Gate {
    std::atomic<bool> open = true;
  };
  std::shared_ptr<Gate> gate_;  // shared with every queued task, which may outlive the shell
};

}  // namespace varnel::shell
