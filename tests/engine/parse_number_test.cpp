// The strict number parser: the strtod way (what the WebAssembly build uses) must take and refuse
// exactly what std::from_chars does, on texts the driver and rich text meet.
#include "engine/parse_number.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>

namespace {

// Runs each text through std::from_chars and through ParseFloatByStrtod, and requires the same
// verdict and the same value, for double and for float. This helper is the reference: from_chars
// is content with a valid prefix, so "12abc" would yield 12, and the end pointer check turns that
// into a refusal.
template <class F>
bool ByFromChars(std::string_view s, F* out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), *out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Many entries are texts plain strtod accepts but from_chars does not take whole, such as " 1",
// "+1" and "0x10".
const char* const kTexts[] = {
    "0",    "1",      "-1",    "42",  "3.25",  "-0.5",     ".5",  "5.",    "1e3",    "1E3",    "1e+3",
    "1e-3", "-2.5e2", "007",   "inf", "-inf",  "Infinity", "nan", "",      " 1",     "1 ",     "+1",
    "1+",   "0x10",   "0X1p3", "1e",  "e3",    ".",        "-",   "-.",    "1.2.3",  "1,5",    "--1",
    "- 1",  "1e+",    "1e++3", "abc", "12abc", "\t1",      "1\n", "1e400", "-1e400", "3.4e39",
};

TEST(ParseNumber, StrtodWayAgreesWithFromChars) {
  for (const char* text : kTexts) {
    double a = -7, b = -7;
    const bool byFromChars = ByFromChars(std::string_view(text), &a);
    const bool byStrtod = engine::ParseFloatByStrtod(std::string_view(text), &b);
    EXPECT_EQ(byStrtod, byFromChars) << "double \"" << text << "\"";
    // NaN never equals itself, so for "nan" just the verdicts are compared.
    if (byFromChars && byStrtod && !std::isnan(a)) {
      EXPECT_EQ(a, b) << text;
    }

    // Float needs its own pass because the range differs: "3.4e39" is a fine double but overflows
    // a float.
    float fa = -7, fb = -7;
    const bool floatFromChars = ByFromChars(std::string_view(text), &fa);
    const bool floatStrtod = engine::ParseFloatByStrtod(std::string_view(text), &fb);
    EXPECT_EQ(floatStrtod, floatFromChars) << "float \"" << text << "\"";
    if (floatFromChars && floatStrtod && !std::isnan(fa)) {
      EXPECT_EQ(fa, fb) << text;
    }
  }
}

TEST(ParseNumber, ARefusedTextLeavesTheValueAlone) {
  for (const char* text : {"", "x", "1x", "+2", "0x1"}) {
    // The 9 is a marker that none of the texts could produce, so a partial write, such as 1 from
    // "1x", would be noticed.
    double v = 9;
    EXPECT_FALSE(engine::ParseFloatByStrtod(std::string_view(text), &v)) << text;
    EXPECT_EQ(v, 9) << text;
  }
}

}  // namespace
