/*
 * Keeps one process-wide clock pointer behind which ticks and calendar time can be swapped
 * together. It starts at the real clock, and an installed clock must stay alive until SetClock
 * replaces it. The real clock takes ticks from a monotonic source and the date from the system's,
 * so setting the date does not disturb elapsed time.
 */
#include "platform/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace plat {

namespace {
RealClock g_real;
Clock* g_clock = &g_real;
} // namespace

Clock& CurrentClock() { return *g_clock; }
void SetClock(Clock* clock) { g_clock = clock ? clock : &g_real; }

uint32_t RealClock::Ticks() {
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    // Keeps the low 32 bits, so the count wraps to 0 after 4294967295 ms, about 49.7 days.
    return static_cast<uint32_t>(ms);
}

uint32_t RealClock::PollTicks() {
    // Busy waits poll in a tight loop; give the processor back meanwhile.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    return Ticks();
}

static SystemTime FromTm(const std::tm& t, unsigned ms) {
    SystemTime s{};
    s.Year = static_cast<uint16_t>(t.tm_year + 1900);
    s.Month = static_cast<uint16_t>(t.tm_mon + 1);
    s.DayOfWeek = static_cast<uint16_t>(t.tm_wday);
    s.Day = static_cast<uint16_t>(t.tm_mday);
    s.Hour = static_cast<uint16_t>(t.tm_hour);
    s.Minute = static_cast<uint16_t>(t.tm_min);
    s.Second = static_cast<uint16_t>(t.tm_sec);
    s.Milliseconds = static_cast<uint16_t>(ms);
    return s;
}

SystemTime RealClock::Now() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t tt = system_clock::to_time_t(now);
    std::tm t{};
    localtime_r(&tt, &t);
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    return FromTm(t, static_cast<unsigned>(ms));
}

uint32_t TestClock::PollTicks() {
    Advance(pollStep_);
    return ticks_;
}

void TestClock::Advance(uint32_t ms) {
    ticks_ += ms; // wraps like the system's tick count
    // Kept in 64 bits apart from ticks_, so neither a tick wrap nor Set makes the date jump; 1500
    // gives 12:00:01.500.
    elapsed_ += ms;
}

SystemTime TestClock::Now() {
    // 2000-01-01 12:00:00 UTC plus the time this clock has run.
    std::time_t tt = 946728000 + static_cast<std::time_t>(elapsed_ / 1000);
    std::tm t{};
    gmtime_r(&tt, &t);
    return FromTm(t, static_cast<unsigned>(elapsed_ % 1000));
}

} // namespace plat
