#include "core/sync/back_off.h"

#include <algorithm>

namespace varnel::sync {

void BackOff::failed(Instant now) {
  if (waiting(now)) return;
  current_ = std::min(current_ * 2, longest);
  retryAt_ = now + current_;
}

void BackOff::succeeded() {
  current_ = atRest;
  retryAt_ = Instant{};
}

}  // namespace varnel::sync
