#pragma once
// Calls a function every period on a thread of its own until destroyed.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace varnel::sync {

class RepeatingTimer {
 public:
  RepeatingTimer(std::chrono::milliseconds period, std::function<void()> tick);
  // Waits for a tick in progress, then joins the thread.
  ~RepeatingTimer();
  RepeatingTimer(const RepeatingTimer&) = delete;
  RepeatingTimer& operator=(const RepeatingTimer&) = delete;

 private:
  void run();

  std::chrono::milliseconds period_;
  std::function<void()> tick_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;  // last, so it starts once everything above exists
};

}  // namespace varnel::sync
