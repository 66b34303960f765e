#pragma once
// Time and chance, handed to the store from outside so that tests can fix both.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace varnel::store {

using Clock = std::function<std::chrono::system_clock::time_point()>;
// Each call gives 64 fresh random bits.
using RandomSource = std::function<std::uint64_t()>;

Clock systemClock();
// Draws from the operating system's random device.
RandomSource systemRandom();

// A version 4 UUID in lower-case hexadecimal, e.g. "1a2b3c4d-5e6f-4a0b-8c0d-0e1f2a3b4c5d".
std::string randomUuid(const RandomSource& random);

// ISO 8601 in UTC with milliseconds, e.g. "2025-03-01T09:30:00.250Z".
std::string isoTime(std::chrono::system_clock::time_point time);

}  // namespace varnel::store
