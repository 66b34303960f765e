#include "host/sync/repeating_timer.h"

#include <utility>

namespace varnel::sync {

RepeatingTimer::RepeatingTimer(std::chrono::milliseconds period, std::function<void()> tick)
    : period_(period), tick_(std::move(tick)), thread_([this] { run(); }) {}

RepeatingTimer::~RepeatingTimer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void RepeatingTimer::run() {
  auto next = std::chrono::steady_clock::now() + period_;
  std::unique_lock lock(mutex_);
  while (!wake_.wait_until(lock, next, [this] { return stopping_; })) {
    lock.unlock();
    tick_();
    lock.lock();
    next += period_;
    // After a stall (a suspended laptop) tick once, not once for every period missed.
    if (const auto now = std::chrono::steady_clock::now(); next < now) next = now + period_;
  }
}

}  // namespace varnel::sync
