#pragma once
// A clock and random source that repeat exactly; each test's data directory is a ScratchFolder.

#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "host/store/store_failure.h"
#include "host/store/store_sources.h"
#include "tests/support/scratch_folder.h"

namespace varnel::store::fixture {

// Gives first, first + 1, ...; the device id drawn from it begins with the top 32 bits of `first`.
inline RandomSource countingRandom(std::uint64_t first) {
  auto next = std::make_shared<std::uint64_t>(first);
  return [next] { return (*next)++; };
}

// Each draw's top 32 bits are one more than the last's, so every opening gets its own device id:
// "1a2b3c4d", then "1a2b3c4f" (each opening draws twice), and so on for 0x1a2b3c4d.
inline RandomSource steppingRandom(std::uint32_t first) {
  auto next = std::make_shared<std::uint64_t>(first);
  return [next] { return (*next)++ << 32; };
}

inline Clock fixedClock() {
  return [] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(1740821400250)); };
}

// The value of a result that the test expects to succeed; a failure is reported with its text.
template <typename Value>
Value must(Result<Value> result) {
  if (auto* failure = std::get_if<Failure>(&result)) {
    ADD_FAILURE() << failure->text;
    throw std::runtime_error(failure->text);
  }
  return std::get<Value>(std::move(result));
}

inline constexpr const char* competitionId = "0b5e8f2c-1d2a-4c3b-9e4f-5a6b7c8d9e0f";

}  // namespace varnel::store::fixture
