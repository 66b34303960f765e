#pragma once
// The competition stores that pages have opened, by handle. Handles of the same competition (for
// the same account) share one open store, so the program holds one copy of a competition's log
// however often it is opened; the store closes with its last handle.
//
// Bridge commands run one at a time on the domain thread, which owns the registry; it therefore
// holds no lock. Give it to no other thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "host/store/competition_store.h"

namespace varnel::store {

using StoreHandle = std::int64_t;

class StoreRegistry {
 public:
  // Open handles a program may hold at once: a page that opens without closing cannot make the
  // program hold handles without end.
  static constexpr std::size_t handleLimit = 256;

  // A new handle on the competition's store for this account, opened by `open` only when no
  // handle holds it yet. Refuses "Too many open stores" beyond the limit.
  Result<StoreHandle> open(const std::string& competitionId, const std::optional<std::string>& accountId,
                           const std::function<Result<CompetitionStore>()>& open);
  // A handle on a store of its own, shared with nobody.
  StoreHandle add(CompetitionStore store);
  // Nothing when the handle was never given or has been closed.
  CompetitionStore* find(StoreHandle handle);
  bool close(StoreHandle handle);
  // Open handles, and the distinct stores they hold.
  std::size_t size() const { return handles_.size(); }
  std::size_t stores() const;

 private:
  std::map<StoreHandle, std::shared_ptr<CompetitionStore>> handles_;
  // By competition and account ("" with nobody signed in, which no account id can be).
  std::map<std::pair<std::string, std::string>, std::weak_ptr<CompetitionStore>> shared_;
  // Handles are never reused, so a page holding a closed handle cannot reach another store.
  StoreHandle next_ = 1;
};

}  // namespace varnel::store
