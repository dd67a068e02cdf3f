// The moving loads of the influence lines, q and P, as a user gives them.
#pragma once

#include <string>

#include "rtl/float80.h"

namespace gorva {

// Reads the text of q or P: a finite number >= 0, written as the windows
// read their numbers (ParseFloat with `decimal_separator`: no hexadecimal,
// no "inf" or "nan"), and within the range of a double, in which the design
// forces are computed. Returns ""
// and sets `value` when the text is one; otherwise returns the reason, for
// a message that names the box or the option, and leaves `value` alone.
std::string ReadMovingLoad(const std::string& text, char decimal_separator, Float80& value);

}  // namespace gorva
