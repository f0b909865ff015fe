// Record fields read from carved values: whatever class a value came back in,
// the reading is defined, and an integer is converted to a double by value,
// never by reinterpreting its bits.
#include "extract/system/carved_value_read.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

CarvedValue DoubleValue(double real) {
    int64_t bits = 0;
    std::memcpy(&bits, &real, sizeof bits);
    return CarvedValue{kCarvedDouble, std::to_string(real), bits};
}

TEST(CarvedValueRead, EachClassAsIntegerAndDouble) {
    struct Case {
        const char* label;
        CarvedValue value;
        int64_t integer;
        int32_t low32;
        double real;
    } const cases[] = {
        {"32-bit date", {kCarvedInt32, "500000000", 500000000}, 500000000, 500000000, 500000000.0},
        {"fractional date", DoubleValue(500000000.5), 500000000, 500000000, 500000000.5},
        {"negative 16-bit", {kCarvedInt16, "-200", -200}, -200, -200, -200.0},
        {"48-bit keeps its low half", {kCarvedInt48, "4294967301", 4294967301}, 4294967301, 5, 4294967301.0},
        {"zero", {kCarvedZero, "0", 0}, 0, 0, 0.0},
        {"one", {kCarvedOne, "1", 1}, 1, 1, 1.0},
        {"row id", {kCarvedRowId, "42", -1}, 42, 42, 42.0},
        {"NULL", {kCarvedNull, "", -1}, 0, 0, 0.0},
        {"text", {kCarvedText, "123", -1}, 0, 0, 0.0},
        {"blob", {kCarvedBlob, std::string("\xff\xfe", 2), -1}, 0, 0, 0.0},
        {"double past the 64-bit range", DoubleValue(1e300), 0, 0, 1e300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(CarvedInteger(c.value), c.integer);
        EXPECT_EQ(CarvedInt32(c.value), c.low32);
        EXPECT_EQ(CarvedDouble(c.value), c.real);
    }
    EXPECT_EQ(CarvedInteger(DoubleValue(std::numeric_limits<double>::quiet_NaN())), 0);
}

TEST(CarvedValueRead, PositionsPastTheRowReadEmpty) {
    CarvedRow row;
    row.values.push_back({kCarvedText, "guid", -1});
    EXPECT_EQ(CarvedValueAt(row, 0).text(), "guid");
    const CarvedValue& absent = CarvedValueAt(row, 28);
    EXPECT_EQ(absent.typeClass, kCarvedNull);
    EXPECT_EQ(CarvedInt32(absent), 0);
    EXPECT_TRUE(CarvedWide(absent).empty());
}

}  // namespace
