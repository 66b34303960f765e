#pragma once
// The entries of a log, in arrival order. Entries are stored in fixed-size chunks, so an entry
// never moves once added: maps and indexes keep pointers to them while the log grows.

#include <compare>
#include <cstddef>
#include <iterator>
#include <vector>

#include "core/facts/log_entry.h"

namespace varnel::facts {

class LogEntries {
 public:
  class Iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = LogEntry;
    using difference_type = std::ptrdiff_t;
    using pointer = const LogEntry*;
    using reference = const LogEntry&;

    Iterator() = default;
    Iterator(const LogEntries* entries, std::size_t place) : entries_(entries), place_(place) {}

    reference operator*() const { return (*entries_)[place_]; }
    pointer operator->() const { return &(*entries_)[place_]; }
    reference operator[](difference_type offset) const { return *(*this + offset); }

    Iterator& operator++() { ++place_; return *this; }
    Iterator operator++(int) { auto before = *this; ++place_; return before; }
    Iterator& operator--() { --place_; return *this; }
    Iterator operator--(int) { auto before = *this; --place_; return before; }
    Iterator& operator+=(difference_type offset) { place_ = static_cast<std::size_t>(static_cast<difference_type>(place_) + offset); return *this; }
    Iterator& operator-=(difference_type offset) { return *this += -offset; }
    friend Iterator operator+(Iterator at, difference_type offset) { return at += offset; }
    friend Iterator operator+(difference_type offset, Iterator at) { return at += offset; }
    friend Iterator operator-(Iterator at, difference_type offset) { return at -= offset; }
    friend difference_type operator-(const Iterator& a, const Iterator& b) {
      return static_cast<difference_type>(a.place_) - static_cast<difference_type>(b.place_);
    }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.place_ == b.place_; }
    friend auto operator<=>(const Iterator& a, const Iterator& b) { return a.place_ <=> b.place_; }

   private:
    const LogEntries* entries_ = nullptr;
    std::size_t place_ = 0;
  };

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const LogEntry& operator[](std::size_t place) const { return chunks_[place / chunkSize][place % chunkSize]; }
  const LogEntry& front() const { return (*this)[0]; }
  const LogEntry& back() const { return (*this)[size_ - 1]; }
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, size_}; }

  // Appends and returns the stored entry. A chunk is filled up to the capacity it was made with,
  // so it never reallocates.
  const LogEntry& push_back(LogEntry entry) {
    if (size_ % chunkSize == 0) {
      chunks_.emplace_back();
      chunks_.back().reserve(chunkSize);
    }
    ++size_;
    return chunks_.back().emplace_back(std::move(entry));
  }

 private:
  static constexpr std::size_t chunkSize = 1024;

  std::vector<std::vector<LogEntry>> chunks_;
  std::size_t size_ = 0;
};

}  // namespace varnel::facts
