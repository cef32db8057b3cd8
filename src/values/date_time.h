// The date and time of a sample as the data files and the date and time editors hold them:
// three 16-bit integers each. Plain values, shared by the screens and the data-file codecs.
#pragma once

#include <cstdint>

struct DateValue {
    int16_t month, day, year;  // year in full; month 0 = no date
};
struct TimeValue {
    int16_t hour, minute, second;  // hour 25 = no time
};
