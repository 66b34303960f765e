#pragma once
// The competition stores that pages have opened, by handle.
//
// Bridge commands run one at a time on the domain thread, which owns the registry; it therefore
// holds no lock. Give it to no other thread.

#include <cstdint>
#include <map>

#include "host/store/competition_store.h"

namespace varnel::store {

using StoreHandle = std::int64_t;

class StoreRegistry {
 public:
  StoreHandle add(CompetitionStore store);
  // Nothing when the handle was never given or has been closed.
  CompetitionStore* find(StoreHandle handle);
  bool close(StoreHandle handle);
  std::size_t size() const { return stores_.size(); }

 private:
  std::map<StoreHandle, CompetitionStore> stores_;
  // Handles are never reused, so a page holding a closed handle cannot reach another store.
  StoreHandle next_ = 1;
};

}  // namespace varnel::store
