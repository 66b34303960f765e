#pragma once
// A key's heads in a log, sorted by id. Nearly every key has exactly one, which is held in place;
// two or more (a conflict) take a list. A map views the heads through span(), which stays valid
// until the list changes, as long as the list itself does not move.

#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

#include "core/facts/log_entry.h"

namespace varnel::facts {

class HeadList {
 public:
  std::span<const LogEntry* const> span() const {
    if (!many_.empty()) return many_;
    if (one_ != nullptr) return {&one_, 1};
    return {};
  }

  // Whether the head with this id was held (and is no longer).
  bool erase(std::string_view id) {
    if (many_.empty()) {
      if (one_ == nullptr || one_->id != id) return false;
      one_ = nullptr;
      return true;
    }
    const auto head = std::find_if(many_.begin(), many_.end(), [&](const LogEntry* held) { return held->id == id; });
    if (head == many_.end()) return false;
    many_.erase(head);
    if (many_.size() == 1) {
      one_ = many_.front();
      many_ = {};
    }
    return true;
  }

  void insert(const LogEntry* head) {
    if (many_.empty()) {
      if (one_ == nullptr) {
        one_ = head;
        return;
      }
      many_.push_back(one_);
      one_ = nullptr;
    }
    const auto position = std::lower_bound(many_.begin(), many_.end(), head->id,
                                           [](const LogEntry* held, const std::string& id) { return held->id < id; });
    many_.insert(position, head);
  }

 private:
  const LogEntry* one_ = nullptr;  // the only head, when there is exactly one
  std::vector<const LogEntry*> many_;
};

}  // namespace varnel::facts
