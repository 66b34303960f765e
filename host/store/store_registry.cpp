#include "host/store/store_registry.h"

#include <utility>

namespace varnel::store {

StoreHandle StoreRegistry::add(CompetitionStore store) {
  const StoreHandle handle = next_++;
  stores_.emplace(handle, std::move(store));
  return handle;
}

CompetitionStore* StoreRegistry::find(StoreHandle handle) {
  auto found = stores_.find(handle);
  return found == stores_.end() ? nullptr : &found->second;
}

bool StoreRegistry::close(StoreHandle handle) { return stores_.erase(handle) > 0; }

}  // namespace varnel::store
