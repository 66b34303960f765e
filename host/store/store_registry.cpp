#include "host/store/store_registry.h"

#include <set>
#include <utility>

namespace varnel::store {

Result<StoreHandle> StoreRegistry::open(const std::string& competitionId, const std::optional<std::string>& accountId,
                                        const std::function<Result<CompetitionStore>()>& open) {
  if (handles_.size() >= handleLimit) return Failure{"Too many open stores"};
  const auto key = std::make_pair(competitionId, accountId.value_or(std::string()));
  auto& shared = shared_[key];
  auto store = shared.lock();
  if (!store) {
    auto opened = open();
    if (auto* failure = std::get_if<Failure>(&opened)) {
      shared_.erase(key);
      return *failure;
    }
    store = std::make_shared<CompetitionStore>(std::get<CompetitionStore>(std::move(opened)));
    shared = store;
  }
  const StoreHandle handle = next_++;
  handles_.emplace(handle, std::move(store));
  return handle;
}

StoreHandle StoreRegistry::add(CompetitionStore store) {
  const StoreHandle handle = next_++;
  handles_.emplace(handle, std::make_shared<CompetitionStore>(std::move(store)));
  return handle;
}

CompetitionStore* StoreRegistry::find(StoreHandle handle) {
  auto found = handles_.find(handle);
  return found == handles_.end() ? nullptr : found->second.get();
}

bool StoreRegistry::close(StoreHandle handle) {
  const auto found = handles_.find(handle);
  if (found == handles_.end()) return false;
  handles_.erase(found);
  std::erase_if(shared_, [](const auto& entry) { return entry.second.expired(); });
  return true;
}

std::size_t StoreRegistry::stores() const {
  std::set<const CompetitionStore*> distinct;
  for (const auto& [handle, store] : handles_) distinct.insert(store.get());
  return distinct.size();
}

}  // namespace varnel::store
