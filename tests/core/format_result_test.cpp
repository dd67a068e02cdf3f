#include <gtest/gtest.h>

#include "float80_test_util.h"
#include "rtl/numtext.h"

namespace gorva {
namespace {

using testing::Ext;

// The results window's number format: at most 10 significant digits, then
// exactly 4 decimals; beyond 10 whole digits, exponent notation.
TEST(FormatResultTest, FixedWithFourDecimals) {
    struct Case {
        Float80 x;
        char sep;
        const char* text;
    };
    const Case cases[] = {
        {Ext(15.0L), ',', "15,0000"},
        {-Ext(7.25L), ',', "-7,2500"},
        {Ext(1234567.123456L), ',', "1234567,1230"},  // the 11th digit and beyond shown as 0
        {-Ext(1234567.123456L), '.', "-1234567.1230"},
        {Ext(0.0L), ',', "0,0000"},
        {Ext(0.99999L), ',', "1,0000"},               // rounding carries into the whole part
        {Ext(0.00005L), ',', "0,0001"},
        {Ext(12345.678949L), ',', "12345,6789"},      // one rounding, not first to 10 digits
        {Ext(9999999999.4L), ',', "9999999999,0000"},
        {Ext(1000000.0L), ',', "1000000,0000"},       // no thousands separators
    };
    for (const Case& c : cases) EXPECT_EQ(FormatResult(c.x, c.sep, 4), c.text) << c.text;
}

TEST(FormatResultTest, MoreThanTenWholeDigitsUseAnExponent) {
    EXPECT_EQ(FormatResult(Ext(12345678901.0L), ',', 4), "1,234567890E+10");
    EXPECT_EQ(FormatResult(-Ext(12345678901.0L), '.', 4), "-1.234567890E+10");
    // Ten nines that round up to eleven whole digits.
    EXPECT_EQ(FormatResult(Ext(9999999999.7L), ',', 4), "1,000000000E+10");
}

}  // namespace
}  // namespace gorva
