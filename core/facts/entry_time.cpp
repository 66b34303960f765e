#include "core/facts/entry_time.h"

#include <array>
#include <chrono>
#include <cstdio>

namespace varnel::facts {
namespace {

constexpr std::size_t usualLength = 24;  // "YYYY-MM-DDTHH:MM:SS.mmmZ"

std::optional<int> digitsAt(std::string_view text, std::size_t from, std::size_t count) {
  int number = 0;
  for (std::size_t place = from; place < from + count; ++place) {
    const char digit = text[place];
    if (digit < '0' || digit > '9') return std::nullopt;
    number = number * 10 + (digit - '0');
  }
  return number;
}

}  // namespace

std::optional<std::int64_t> usualTimeMillis(std::string_view text) {
  using namespace std::chrono;
  if (text.size() != usualLength || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':' || text[19] != '.' || text[23] != 'Z') {
    return std::nullopt;
  }
  const auto year = digitsAt(text, 0, 4);
  const auto month = digitsAt(text, 5, 2);
  const auto day = digitsAt(text, 8, 2);
  const auto hour = digitsAt(text, 11, 2);
  const auto minute = digitsAt(text, 14, 2);
  const auto second = digitsAt(text, 17, 2);
  const auto milli = digitsAt(text, 20, 3);
  if (!year || !month || !day || !hour || !minute || !second || !milli) return std::nullopt;
  const year_month_day date{std::chrono::year(*year), std::chrono::month(static_cast<unsigned>(*month)),
                            std::chrono::day(static_cast<unsigned>(*day))};
  // A leap second or a 24th hour would not come back as the same text: such times stay text.
  if (!date.ok() || *hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
  const auto since = sys_days(date).time_since_epoch() + hours(*hour) + minutes(*minute) + seconds(*second) +
                     milliseconds(*milli);
  return duration_cast<milliseconds>(since).count();
}

std::string usualTimeText(std::int64_t millis) {
  using namespace std::chrono;
  const sys_time<milliseconds> time{milliseconds(millis)};
  const auto day = floor<days>(time);
  const year_month_day date{day};
  const hh_mm_ss clock{time - day};
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()), static_cast<int>(clock.subseconds().count()));
  return text.data();
}

EntryTime::EntryTime(std::string_view text) : millis_(usualTimeMillis(text)) {
  if (!millis_ && !text.empty()) other_ = SharedText(text);
}

std::string EntryTime::text() const { return millis_ ? usualTimeText(*millis_) : other_.str(); }

}  // namespace varnel::facts
