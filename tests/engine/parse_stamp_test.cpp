#include <gtest/gtest.h>

#include "sylt.h"

#include <cstdint>
#include <string>

namespace {

struct StampCase {
    const char* text;
    int valid;
    int32_t ms; // when valid
};

void PrintTo(const StampCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

constexpr int32_t kUntouched = -123456;

class ParseStamp : public ::testing::TestWithParam<StampCase> {};

TEST_P(ParseStamp, ResultAndMilliseconds)
{
    const StampCase& c = GetParam();
    int32_t ms = kUntouched;
    EXPECT_EQ(sylt_ParseStamp(c.text, &ms), c.valid);
    EXPECT_EQ(ms, c.valid ? c.ms : kUntouched);
    // Without a destination only the syntax is checked, with the same answer.
    EXPECT_EQ(sylt_ParseStamp(c.text, nullptr), c.valid);
}

const StampCase kForms[] = {
    {"[00:12.34]", 1, 12340},
    {"<1:02.5>", 1, 62500},
    {"[00:12.345]", 1, 12345},
    {"[00:12.3456]", 1, 12345},      // digits beyond the third are cut off
    {"[00:12.]", 1, 12000},
    {"[00:12.05]", 1, 12050},
    {"[00:12.005]", 1, 12005},
    {"[00:75.00]", 1, 75000},        // no range check on seconds
    {"[100:00.00]", 1, 6000000},
    {"[0:0.0]", 1, 0},
    {"[00:12.34 ]", 1, 12340},
    {"[00:12.34\t]", 1, 12340},      // any byte 1..32 is a blank
    {"[00 :12.34]", 1, 12340},
    {"[00: 12.34]", 1, 12340},       // the seconds conversion passes over white space
    {"[00:12 .34]", 1, 12340},
    {"[00:.50]", 1, 500},            // seconds without digits read as 0
    {"[00:12.34]tail", 1, 12340},    // nothing after the closing bracket is looked at
    {"<00:12.34>]", 1, 12340},
    {"[ 00:12.34]", 0, 0},           // a digit must follow the bracket
    {"[00:12]", 0, 0},               // no point
    {"[00.12:34]", 0, 0},
    {"[00:12.34>", 0, 0},            // wrong closing character
    {"<00:12.34]", 0, 0},
    {"[00:12.34", 0, 0},
    {"[00:12.34 x]", 0, 0},
    {"[]", 0, 0},                    // empty tags are the callers' business
    {"<>", 0, 0},
    {"", 0, 0},
    {"[", 0, 0},
    {"[0", 0, 0},
    {"[00:", 0, 0},
    {"[00:12.", 0, 0},
    {"x[00:12.34]", 0, 0},
    {"(00:12.34)", 0, 0},
    {"[-1:00.00]", 0, 0},
    {"[+1:00.00]", 0, 0},
};
INSTANTIATE_TEST_SUITE_P(Forms, ParseStamp, ::testing::ValuesIn(kForms));

// Milliseconds must fit a signed 32-bit integer: 2147483647 is 35791:23.647.
const StampCase kRange[] = {
    {"[35791:23.647]", 1, 2147483647},
    {"[35791:23.648]", 0, 0},
    {"[35791:24.00]", 0, 0},
    {"[35792:00.00]", 0, 0},
    {"[00:2147483.647]", 1, 2147483647},
    {"[00:2147483.648]", 0, 0},
    {"[00:2147484.000]", 0, 0},
    {"[00:-2147484.000]", 0, 0},
    {"[35791394:07.00]", 0, 0},                 // the seconds alone still fit
    {"[71582788:00.00]", 0, 0},                 // 32-bit arithmetic would give -16000
    {"[4294967296:00.00]", 0, 0},
    {"[9223372036854775807:00.00]", 0, 0},
    {"[99999999999999999999:00.00]", 0, 0},
    {"[00:9223372036854775807.00]", 0, 0},
    {"[00:99999999999999999999.00]", 0, 0},
    {"[00:01.99999999999999999999999999]", 1, 1999},
    {"[00:01.00000000000000000000000001]", 1, 1000},
    {"[0000000000000000000000000001:00.00]", 1, 60000},
};
INSTANTIATE_TEST_SUITE_P(Range, ParseStamp, ::testing::ValuesIn(kRange));

} // namespace
