#pragma once
// When the machines' state goes to the service: a changed score or lamp at once, a stream of
// reports that change nothing that matters at most once per gap, carrying the latest state.

#include <cstdint>
#include <optional>

namespace varnel::machines {

class PostThrottle {
 public:
  static constexpr std::int64_t gap = 500;  // milliseconds

  // A post is asked for at `now`: true when it goes now (a planned one is then cancelled); false
  // when it waits for the gap since the last post to pass, planned once (later asks do not move
  // the plan, and the planned post will carry the state as it is then).
  bool ask(bool forced, std::int64_t now);

  // True, once, when the planned post's time has come.
  bool due(std::int64_t now);

  // A post left at `now`.
  void posted(std::int64_t now);

  // Forget any planned post (the session closes).
  void cancel() { planned_.reset(); }
  std::optional<std::int64_t> planned() const { return planned_; }

 private:
  std::optional<std::int64_t> last_;
  std::optional<std::int64_t> planned_;
};

}  // namespace varnel::machines
