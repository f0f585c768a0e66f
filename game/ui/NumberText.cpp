/*
 * Turns amounts and durations into display text. Amounts are divided by 1000 until they fall below
 * it, and the number of divisions picks the suffix from a fixed table. Durations are split into
 * days, hours, minutes and seconds, with leading days and hours dropped when they are zero.
 */
#include "game/ui/NumberText.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace meltrun {
namespace {

constexpr int kUnitCount = 57;

// Built once, on first use: 5 fixed entries plus 26 pairs for each of 'a' and 'b' make 5 + 52 =
// 57. kUnitCount must change together with the letters, or the fill would run past the array.
const std::array<std::string, kUnitCount>& Units() {
    static const std::array<std::string, kUnitCount> units = [] {
        std::array<std::string, kUnitCount> u;
        u[0] = "";
        u[1] = "K";
        u[2] = "m";
        u[3] = "b";
        u[4] = "t";
        int i = 5;
        for (char first : {'a', 'b'})
            for (char second = 'a'; second <= 'z'; ++second)
                u[i++] = std::string{first, second};
        return u;
    }();
    return units;
}

// Rounds half away from zero at `decimals` places, as the display patterns do.
double RoundAway(double v, int decimals) {
    // Needed because "%.0f" alone usually rounds a tie to the even digit: 2.5 would print as "2",
    // while this gives 3.
    const double scale = std::pow(10.0, decimals);
    return std::round(v * scale) / scale;
}

std::string Format(const char* pattern, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, v);
    return buf;
}

std::string TwoDigits(long long v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld", v);
    return buf;
}

}  // namespace

// Counts outside the table are clamped to its ends. The returned reference stays valid because the
// table is static.
const std::string& NumSuffix(int divisions) {
    if (divisions < 0) divisions = 0;
    if (divisions >= kUnitCount) divisions = kUnitCount - 1;
    return Units()[static_cast<size_t>(divisions)];
}

std::string GetNumStr(double num, int index) {
    if (num < 1000) {
        if (index == 1) return Format("%.1f", RoundAway(num, 1));
        return Format("%.0f", RoundAway(num, 0));
    }
    // 1234567 becomes 1234.567 and then 1.234567 with k = 2, which reads "1.23m".
    int k = 0;
    // Past the last suffix the quotient simply grows.
    while (num >= 1000 && k < kUnitCount - 1) {
        num /= 1000;
        ++k;
    }
    return Format("%.2f", RoundAway(num, 2)) + NumSuffix(k);
}

std::string GetTimeStr(float s, bool remainMS) {
    double rest = s;
    const long long days = static_cast<long long>(rest / 86400);
    rest -= static_cast<double>(days) * 86400;
    const long long hours = static_cast<long long>(rest / 3600);
    rest -= static_cast<double>(hours) * 3600;
    const long long minutes = static_cast<long long>(rest / 60);
    rest -= static_cast<double>(minutes) * 60;

    std::string out;
    if (days > 0) out += TwoDigits(days) + ":";
    // Once days are shown, hours are shown even at zero, so that the fields keep their places:
    // 86400 seconds read "01:00:00:00".
    if (days > 0 || hours > 0) out += TwoDigits(hours) + ":";
    out += TwoDigits(minutes) + ":";
    const long long secs = static_cast<long long>(RoundAway(rest, 0));
    if (remainMS) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%04lld", secs);
        std::string digits = buf;
        out += digits.substr(0, digits.size() - 2) + ":" + digits.substr(digits.size() - 2);
    } else {
        out += TwoDigits(secs);
    }
    return out;
}

}  // namespace meltrun
