#include "runtime/runtime_clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "runtime/run_errors.h"

int64_t clockBaseMs = 0;
int64_t midnightOffsetMs = 0;

namespace {

constexpr int64_t msPerDay = 86400000;
int64_t (*clockSource)() = nullptr;

int64_t steadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int64_t processClockMs() { return clockSource ? clockSource() : steadyMs(); }

void setProcessClockSource(int64_t (*source)()) { clockSource = source; }

void initRuntimeClock() {
    time_t start = std::time(nullptr);
    time_t now = start;
    if (start != static_cast<time_t>(-1)) {
        // Wait for the next second so that the base falls on a second boundary.
        while ((now = std::time(nullptr)) == start) {}
    }
    clockBaseMs = processClockMs();
    midnightOffsetMs = 0;
    struct tm local;
    if (now != static_cast<time_t>(-1) && localtime_r(&now, &local))
        midnightOffsetMs = (local.tm_hour * 3600LL + local.tm_min * 60LL + local.tm_sec) * 1000LL;
}

double secondsOfDay(double accuracy) {
    if (!(accuracy > 0)) {
        raiseError(5);
        return 0;
    }
    int64_t ms = (processClockMs() - clockBaseMs + midnightOffsetMs) % msPerDay;
    if (ms < 0) ms += msPerDay;
    double seconds = static_cast<double>(ms) / 1000.0;
    return std::nearbyint(seconds / accuracy) * accuracy;
}
