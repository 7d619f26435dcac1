// Wall-clock time stamps and their UTC text.
#include "hostlibs/kernel/Clock.h"

#include <chrono>
#include <cstdio>

namespace kv::kernel {

// Reads the system clock as milliseconds and splits such a stamp into a UTC date and time of day,
// without any local time zone.
int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string UtcText(int64_t ms) {
  using namespace std::chrono;
  const sys_time<milliseconds> time{milliseconds(ms)};
  // Rounding down, not towards zero, keeps the time of day non-negative before 1970: -1 ms gives
  // 1969-12-31 23:59:59.999.
  const sys_days day = floor<days>(time);
  const year_month_day date{day};
  const hh_mm_ss<milliseconds> clock{time - day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d.%03d", int(date.year()),
                unsigned(date.month()), unsigned(date.day()), int(clock.hours().count()),
                int(clock.minutes().count()), int(clock.seconds().count()),
                int(clock.subseconds().count()));
  return text;
}

}  // namespace kv::kernel
