// Prints the run-time layer's results for a seeded set of values: extended
// arithmetic, Real48 stores, w:d texts, the windows' number texts and the
// reading of decimal texts. Built natively (long double), with
// -DGORVA_SOFT_FLOAT80, and by Emscripten for node, the outputs must be the
// same bytes; run.sh builds and compares them. The sines and cosines come
// last, after a line of their own: the software type's and the x87
// library's may differ by an ulp, so only the software builds compare there.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "rtl/errors.h"
#include "rtl/float80.h"
#include "rtl/numtext.h"
#include "rtl/real48.h"
#include "rtl/textfile.h"

using namespace gorva;

namespace {

std::uint64_t state = 0x243F6A8885A308D3ULL;
std::uint64_t Next() {  // splitmix64
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::string Bits(Float80 x) {
    std::uint16_t se;
    std::uint64_t sig;
#if GORVA_FLOAT80_IS_LONG_DOUBLE
    unsigned char bytes[sizeof x];
    std::memcpy(bytes, &x, sizeof x);
    std::memcpy(&sig, bytes, 8);
    std::memcpy(&se, bytes + 8, 2);
#else
    se = x.SignExponent();
    sig = x.Significand();
#endif
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04X:%016llX", se, static_cast<unsigned long long>(sig));
    return buf;
}

// A value from integers alone: a quotient of two random integers scaled by
// a power of two, so that every build starts from the same bits.
Float80 RandomValue() {
    const auto a = static_cast<long long>(Next() >> (Next() % 40));
    const auto b = static_cast<long long>((Next() >> (Next() % 60)) | 1);
    Float80 x = Float80(a) / Float80(b);
    x = f80::Ldexp(x, static_cast<int>(Next() % 200) - 100);
    return (Next() & 1) ? -x : x;
}

template <class F>
std::string OrError(F f) {
    try {
        return f();
    } catch (const RunError& e) {
        return std::string("error: ") + e.what();
    }
}

std::string Hex(const std::array<std::uint8_t, 6>& b) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X%02X%02X", b[0], b[1], b[2], b[3], b[4], b[5]);
    return buf;
}

}  // namespace

int main() {
    for (int i = 0; i < 3000; ++i) {
        const Float80 x = RandomValue(), y = RandomValue();
        std::printf("%s %s | %s %s %s %s %s\n", Bits(x).c_str(), Bits(y).c_str(), Bits(x + y).c_str(),
                    Bits(x - y).c_str(), Bits(x * y).c_str(), Bits(x / y).c_str(), Bits(f80::Sqrt(f80::Fabs(x))).c_str());
        const int d = static_cast<int>(Next() % 12);
        std::printf("  %s | %s | %s | %s | %s\n", OrError([&] { return Hex(Real48(x).Bytes()); }).c_str(),
                    FormatFixed(x, 12, d).c_str(), FormatFixedExtended(x, 0, 25).c_str(),
                    OrError([&] { return FormatFixed(Real48(x), 10, d); }).c_str(), FormatGeneral(x).c_str());
        std::printf("  %s | %s | %s\n", FormatResult(x, ',').c_str(), FormatResult(Real48(0.001) * x).c_str(),
                    OrError([&] { return std::to_string(RoundEven(x)); }).c_str());
        // A decimal text of random digits, read back.
        std::string text = (Next() & 1) ? "-" : "";
        const int digits = 1 + static_cast<int>(Next() % 25);
        for (int k = 0; k < digits; ++k) text.push_back(static_cast<char>('0' + Next() % 10));
        if (Next() & 1) text.insert(text.size() - Next() % digits, ".");
        text += "e" + std::to_string(static_cast<int>(Next() % 120) - 60);
        const auto parsed = ParseFloat(text);
        std::printf("  %s -> %s\n", text.c_str(), parsed ? Bits(*parsed).c_str() : "not a number");
        // And the shortest text of x, read back: its 15 digits.
        const auto again = ParseFloat(FormatGeneral(x));
        std::printf("  %s\n", again ? Bits(*again).c_str() : "not a number");
    }
    // The data file's reading of reals.
    TextFile f;
    f.Assign("0.1 -2.5e-3 123456789012345678901234567890 1e-4950 1e5000 3.14159265358979323846 x", "probe");
    for (int i = 0; i < 6; ++i) std::printf("read %s\n", Bits(f.ReadReal()).c_str());
    std::printf("read %s\n", OrError([&] { return Bits(f.ReadReal()); }).c_str());

    std::printf("-- trig\n");
    for (int i = 0; i < 2000; ++i) {
        const Float80 angle = Float80(static_cast<int>(Next() % 7201) - 3600) / 10;
        const Float80 phi = angle * kPi / 180;
        std::printf("%s %s %s\n", Bits(phi).c_str(), Bits(f80::Sin(phi)).c_str(), Bits(f80::Cos(phi)).c_str());
    }
    return 0;
}
