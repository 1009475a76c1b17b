/*
 * Pins down how engine::parseReal and engine::formatReal fit together. A table fixes which texts
 * count as a number and what they give, then doubles are sent through formatReal and back through
 * parseReal, and must return unchanged.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "engine/base/RealNumbers.h"

namespace {

TEST(RealNumbersTest, ReadsOnlyWholeDecimalNumbers) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  } cases[] = {{"1.5", true, 1.5},   {"-0.25", true, -0.25}, {"3", true, 3},      {".5", true, 0.5},
               {"5.", true, 5},      {"1e3", true, 1000},    {"2.5E-2", true, 0.025}, {"0", true, 0},
               {"", false, 0},       {"-", false, 0},        {".", false, 0},     {"1.5x", false, 0},
               {" 1", false, 0},     {"+1", false, 0},       {"0x10", false, 0},  {"inf", false, 0},
               {"nan", false, 0},    {"1e", false, 0},       {"1e+", false, 0},   {"1e999", false, 0},
               {"1,5", false, 0}};
  for (const Case& c : cases) {
    // Only an accepted text has its value compared, so what a rejected one leaves here stays open.
    double value = -7;
    EXPECT_EQ(engine::parseReal(c.text, &value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

TEST(RealNumbersTest, WritesTheShortestTextThatReadsBack) {
  EXPECT_EQ(engine::formatReal(0.1), "0.1");
  EXPECT_EQ(engine::formatReal(100), "100");
  EXPECT_EQ(engine::formatReal(-2.5), "-2.5");
  EXPECT_EQ(engine::formatReal(NAN), "");
  // 5e-324 is the smallest positive double and 1.0 / 3 needs many digits, so dropped digits or a
  // lost exponent show here.
  for (double v : {1.0 / 3, 25.107035345277986, 1e20, 6.02214076e23, 5e-324, -0.0}) {
    double back = 0;
    ASSERT_TRUE(engine::parseReal(engine::formatReal(v), &back)) << engine::formatReal(v);
    EXPECT_EQ(back, v);
  }
}

}  // namespace
