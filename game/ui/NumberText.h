#pragma once
// How amounts and durations are written on screen. UIRoot::GetNumStr and
// UIRoot::GetTimeStr forward here so that the formatting can be used (and tested)
// without a UI.
#include <string>

namespace meltrun {

// Below 1000: a whole number (or one decimal when index is 1). From 1000 on: the
// quotient by the largest power of 1000 with two decimals and a suffix (K, m, b, t,
// aa ... bz). Rounding happens after dividing, so 999999 reads "1000.00K".
std::string GetNumStr(double num, int index = 0);

// [dd:][hh:]mm:ss, or mm:ss:cc-style "00:00" seconds when remainMS is true.
// Seconds are rounded, not cut: 119.6 reads "01:60".
std::string GetTimeStr(float seconds, bool remainMS = false);

// The suffix used after `divisions` divisions by 1000 ("" for none).
const std::string& NumSuffix(int divisions);

}  // namespace meltrun
