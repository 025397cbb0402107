// The deal notation of stored solutions.
#include <gtest/gtest.h>

#include "data/MoveRecord.h"

namespace {

using Quen::MoveRecord;

// Text is rejected when it does not split into two parts at a single colon or when a number cannot
// be read. A T with too few or too many numbers still parses, with its fields left at 0, and an
// unknown letter gives an all-zero record.
TEST(MoveRecordTest, ParseTable) {
    struct Case {
        const char* text;
        bool parses;
        MoveRecord expected;
    } cases[] = {
        {"T:3-2-9", true, {MoveRecord::MoveCard, 3, 2, 9}},
        {"M:14", true, {MoveRecord::DealCard, 14, 0, 0}},
        {"T:12-0-4", true, {MoveRecord::MoveCard, 12, 0, 4}},
        {"T:1-2", true, {MoveRecord::MoveCard, 0, 0, 0}},
        {"T:1-2-3-4", true, {MoveRecord::MoveCard, 0, 0, 0}},
        {"X:5", true, {0, 0, 0, 0}},
        {"M5", false, {}},
        {"", false, {}},
        {"M:1:2", false, {}},
        {"M:", false, {}},
        {"M:abc", false, {}},
        {"T:3-x-9", false, {}},
        {" T : 3-2-9 ", true, {MoveRecord::MoveCard, 3, 2, 9}},
    };
    for (const Case& c : cases) {
        auto r = MoveRecord::Parse(c.text);
        ASSERT_EQ(r.has_value(), c.parses) << "'" << c.text << "'";
        // Rejected rows hold no record, so their expected value is not looked at.
        if (r) {
            EXPECT_EQ(*r, c.expected) << "'" << c.text << "'";
        }
    }
}

// The type prints as its number, 1 for MoveCard and 2 for DealCard, and fields the text does not
// give print as 0.
TEST(MoveRecordTest, TextForm) {
    EXPECT_EQ(MoveRecord::Parse("T:3-2-9")->ToString(), "type : 1 3-2-9");
    EXPECT_EQ(MoveRecord::Parse("M:14")->ToString(), "type : 2 14-0-0");
}

}  // namespace
