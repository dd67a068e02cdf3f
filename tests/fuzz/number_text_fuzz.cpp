// Any bytes as the text of a number: the box conversions, the fixed-point and
// general texts of what they give, and the file reader's number reading.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "rtl/errors.h"
#include "rtl/numtext.h"
#include "rtl/real48.h"
#include "rtl/textfile.h"

namespace {

void Require(bool ok) {
    if (!ok) std::abort();
}

void CheckInteger(const std::string& s) {
    const auto v = gorva::ParseInt(s);
    if (!v) return;
    Require(gorva::ParseInt(gorva::FormatInt(*v)) == v);
    const int w = static_cast<int>(s.size() % 16);
    Require(static_cast<int>(gorva::FormatInt(*v, w).size()) >= w);
}

void CheckReal(const std::string& s, char sep, int w, int d) {
    const auto v = gorva::ParseFloat(s, sep);
    if (!v) return;
    gorva::Real48 r;
    try {
        r = *v;
    } catch (const gorva::RunError&) {
        return;  // beyond the range of a Real48: the run time's overflow
    }
    const long double x = r;

    // w:d: at least w characters, exactly d decimals, and the value back to
    // within half a unit of the last decimal (18 significant digits kept).
    const std::string fixed = gorva::FormatFixed(x, w, d);
    Require(static_cast<int>(fixed.size()) >= w);
    const auto point = fixed.find('.');
    Require(d == 0 ? point == std::string::npos : fixed.size() - point - 1 == static_cast<std::size_t>(d));
    const auto back = gorva::ParseFloat(fixed, '.');
    Require(back.has_value());
    Require(std::fabs(*back - x) <= 0.5L * std::pow(10.0L, -d) + std::fabs(x) * 1e-17L);

    // The boxes' text (15 digits) gives back the very same Real48.
    const std::string general = gorva::FormatGeneral(x, sep);
    const auto again = gorva::ParseFloat(general, sep);
    Require(again.has_value());
    Require(gorva::Real48(*again).ToDouble() == r.ToDouble());

    (void)gorva::FormatResult(x, sep, d % 8);
}

void ReadAllNumbers(const std::string& s, bool as_int) {
    gorva::TextFile f;
    f.Assign(s, "fuzz");
    for (int guard = 0; guard <= static_cast<int>(s.size()) && !f.Eof(); ++guard) {
        try {
            if (as_int)
                (void)f.ReadInt();
            else
                (void)f.ReadReal();
        } catch (const gorva::RunError&) {
            f.ReadLn();  // a bad number: on with the next line
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks the field: width 0..31, decimals 0..7.
    const int w = data[0] & 31;
    const int d = (data[0] >> 5) & 7;
    const std::string s(reinterpret_cast<const char*>(data) + 1, size - 1);
    CheckInteger(s);
    CheckReal(s, '.', w, d);
    CheckReal(s, ',', w, d);
    ReadAllNumbers(s, false);
    ReadAllNumbers(s, true);
    return 0;
}
