#include "host/machines/post_throttle.h"

#include <algorithm>

namespace varnel::machines {

bool PostThrottle::ask(bool forced, std::int64_t now) {
  const std::int64_t wait = forced || !last_ ? 0 : std::max<std::int64_t>(0, gap - (now - *last_));
  if (wait == 0) {
    planned_.reset();
    return true;
  }
  if (!planned_) planned_ = now + wait;
  return false;
}

bool PostThrottle::due(std::int64_t now) {
  if (!planned_ || now < *planned_) return false;
  planned_.reset();
  return true;
}

void PostThrottle::posted(std::int64_t now) { last_ = now; }

}  // namespace varnel::machines
