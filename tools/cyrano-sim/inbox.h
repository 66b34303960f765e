#pragma once
// The commands of received datagrams that no `expect` has taken yet, so that a script's
// `expect DISP` also sees an answer that arrived before it started waiting.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>

namespace varnel::sim {

class Inbox {
 public:
  void add(std::string command) {
    std::lock_guard lock(mutex_);
    unread_.push_back(std::move(command));
    arrived_.notify_all();
  }

  // Takes the first unread datagram with that command; false when none came within the time.
  bool take(std::string_view command, std::chrono::milliseconds within) {
    std::unique_lock lock(mutex_);
    auto found = unread_.end();
    const bool came = arrived_.wait_for(lock, within, [&] {
      for (found = unread_.begin(); found != unread_.end(); ++found) {
        if (*found == command) return true;
      }
      return false;
    });
    if (came) unread_.erase(found);
    return came;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<std::string> unread_;
};

}  // namespace varnel::sim
