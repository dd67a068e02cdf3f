#include "analysis/moving_load.h"

#include <cmath>
#include <optional>

#include "rtl/errors.h"
#include "rtl/numtext.h"

namespace gorva {

std::string ReadMovingLoad(const std::string& text, char decimal_separator, Float80& value) {
    const std::optional<Float80> v = ParseFloat(text, decimal_separator);
    if (!v || !f80::IsFinite(*v)) return NotValidFloatText(text);
    // The design forces are doubles: a load beyond them would make them infinite.
    if (!std::isfinite(static_cast<double>(*v))) return "нагрузка «" + text + "» слишком велика";
    // A negative load would turn the design forces round: its max below its min.
    if (*v < 0) return "нагрузка «" + text + "» отрицательна: нужно число не меньше 0";
    value = *v + Float80(0);  // -0 is taken as 0, so that no "-0" reaches the outputs
    return "";
}

}  // namespace gorva
