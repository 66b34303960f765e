#pragma once
// Whole lines to one stream from several machines' threads.

#include <mutex>
#include <ostream>
#include <string_view>

namespace varnel::sim {

class Printer {
 public:
  explicit Printer(std::ostream& out) : out_(out) {}
  void line(std::string_view text) {
    std::lock_guard lock(mutex_);
    out_ << text << '\n' << std::flush;
  }

 private:
  std::mutex mutex_;
  std::ostream& out_;
};

}  // namespace varnel::sim
