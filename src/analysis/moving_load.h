// The moving loads of the influence lines, q and P, as a user gives them.
#pragma once

#include <string>

#include "analysis/influence.h"
#include "rtl/float80.h"

namespace gorva {

// Reads the text of q or P: a finite number >= 0, written as the windows
// read their numbers (ParseFloat with `decimal_separator`: no hexadecimal,
// no "inf" or "nan"), and within the range of a double, in which the design
// forces are computed. Returns ""
// and sets `value` when the text is one; otherwise returns the reason, for
// a message that names the box or the option, and leaves `value` alone.
std::string ReadMovingLoad(const std::string& text, char decimal_separator, Float80& value);

// A load within that rule whose design forces would still pass the largest
// double for some bar of `lines` (q·Ω when `live`, else P·η): the reason,
// quoting `text`, else "".
std::string DesignTooLarge(const InfluenceLines& lines, bool live, Float80 load, const std::string& text);

}  // namespace gorva
