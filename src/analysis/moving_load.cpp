#include "analysis/moving_load.h"

#include <algorithm>
#include <cmath>
#include <limits>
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

std::string DesignTooLarge(const InfluenceLines& lines, bool live, Float80 load, const std::string& text) {
    const Float80 largest = std::numeric_limits<double>::max();
    for (int k = 1; k <= lines.Unknowns(); ++k) {
        Float80 reach = 0;
        if (live) {
            reach = std::max(f80::Fabs(Float80(lines.AreaPos[k])), f80::Fabs(Float80(lines.AreaNeg[k])));
        } else {
            for (int j = 1; j <= lines.Positions(); ++j) reach = std::max(reach, f80::Fabs(Float80(lines.Eta[k][j])));
        }
        if (f80::Fabs(Float80(lines.Dead[k])) + load * reach > largest)
            return "нагрузка «" + text + "» слишком велика: расчётные усилия не помещаются в числа";
    }
    return "";
}

}  // namespace gorva
