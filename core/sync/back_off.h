#pragma once
// How long the exchange with the online service waits after failing: 1.5 s at rest, doubled by
// every failure up to a minute, so the waits after failures in a row are 3, 6, 12, 24, 48, 60,
// 60... seconds. A success puts it back to rest.

#include <chrono>

namespace varnel::sync {

using Instant = std::chrono::steady_clock::time_point;
using Milliseconds = std::chrono::milliseconds;

class BackOff {
 public:
  static constexpr Milliseconds atRest{1500};
  static constexpr Milliseconds longest{60000};

  // True before the retry time that the last failure set: no attempt is made then.
  bool waiting(Instant now) const { return now < retryAt_; }

  // A failure at `now`. Inside the wait nothing changes, so an attempt refused for waiting never
  // lengthens the wait; otherwise the back-off doubles and the wait starts.
  void failed(Instant now);
  void succeeded();

  Milliseconds current() const { return current_; }
  // The epoch of the clock when there is no wait.
  Instant retryAt() const { return retryAt_; }

 private:
  Milliseconds current_ = atRest;
  Instant retryAt_{};
};

}  // namespace varnel::sync
