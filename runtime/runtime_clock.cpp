// SPDX-License-Identifier: GPL-2.0-or-later
#include "runtime/runtime_clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "runtime/run_errors.h"

int64_t clockBaseMs = 0;
int64_t midnightOffsetMs = 0;

namespace {

constexpr int64_t msPerDay = 86400000;
constexpr int64_t msPerSecond = 1000;
int64_t (*clockSource)() = nullptr;
int64_t (*wallSource)() = nullptr;

int64_t steadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t realtimeMs() {
    struct timespec now;
    if (clock_gettime(CLOCK_REALTIME, &now) != 0 || now.tv_sec < 0) return -1;
    return static_cast<int64_t>(now.tv_sec) * msPerSecond + now.tv_nsec / 1000000;
}

}  // namespace

int64_t processClockMs() { return clockSource ? clockSource() : steadyMs(); }

void setProcessClockSource(int64_t (*source)()) { clockSource = source; }

void setWallClockSource(int64_t (*source)()) { wallSource = source; }

void initRuntimeClock() {
    // The base is the process clock at the moment the wall clock enters its next second, and
    // the offset the local time of that second. Waiting for the second to change would give
    // the same two values a moment later; one reading with milliseconds gives them at once,
    // the base then lying up to a second ahead. A reading exactly on a boundary still counts
    // the next one, as a wait that starts there would.
    const int64_t wall = wallSource ? wallSource() : realtimeMs();
    const int64_t process = processClockMs();
    midnightOffsetMs = 0;
    if (wall < 0) {
        clockBaseMs = process;
        return;
    }
    clockBaseMs = process + (msPerSecond - wall % msPerSecond);
    const time_t nextSecond = static_cast<time_t>(wall / msPerSecond + 1);
    struct tm local;
    if (localtime_r(&nextSecond, &local))
        midnightOffsetMs = (local.tm_hour * 3600LL + local.tm_min * 60LL + local.tm_sec) * 1000LL;
}

double secondsOfDay(double accuracy) {
    if (!(accuracy > 0)) {
        raiseError(errorIllegalFunctionCall);
        return 0;
    }
    int64_t ms = (processClockMs() - clockBaseMs + midnightOffsetMs) % msPerDay;
    if (ms < 0) ms += msPerDay;
    double seconds = static_cast<double>(ms) / 1000.0;
    return std::nearbyint(seconds / accuracy) * accuracy;
}
