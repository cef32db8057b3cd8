// The DOS date and time of the modelled PC: the host's local time, or the fixed clock of the
// configuration, which never advances, so that a run with it is repeatable.
#include <ctime>

#include "pc/dos.h"
#include "pc/machine.h"

namespace pc {
namespace {

constexpr long NANOSECONDS_PER_HUNDREDTH = 10'000'000;

struct HostNow {
    std::tm local{};
    int hundredths = 0;
};

HostNow host_now() {
    HostNow now;
    std::timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    localtime_r(&ts.tv_sec, &now.local);
    now.hundredths = int(ts.tv_nsec / NANOSECONDS_PER_HUNDREDTH);
    return now;
}

}  // namespace

DosDate dos_get_date() {
    const MachineConfig& config = machine_config();
    if (config.clock_fixed) return {config.clock.year, config.clock.month, config.clock.day};
    const HostNow now = host_now();
    return {now.local.tm_year + 1900, now.local.tm_mon + 1, now.local.tm_mday};
}

DosTime dos_get_time() {
    const MachineConfig& config = machine_config();
    if (config.clock_fixed) return {config.clock.hour, config.clock.minute, config.clock.second, 0};
    const HostNow now = host_now();
    // A leap second would be second 60, which DOS cannot tell.
    return {now.local.tm_hour, now.local.tm_min, now.local.tm_sec > 59 ? 59 : now.local.tm_sec,
            now.hundredths};
}

}  // namespace pc
