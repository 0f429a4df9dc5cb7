// The parsers' common steps on raw buffers: what n, the data text and the
// end mark are for frames that fit, overrun or lack their window.
#include <gtest/gtest.h>

#include "shell/errors.h"
#include "shell/session.h"
#include "vnt/vnt_answer_common.h"

using namespace kovra;

TEST(VntAnswerCommon, WindowDataTextAndN) {
    const struct {
        const char* name;
        QByteArray buffer;
        int window;
        int n;
        bool hasEnd;
        QByteArray data;
    } cases[] = {
        {"data then separator", QByteArray("\x01\x2E\x20\x3E" "abc\x04", 8), 100, 3, true, "abc"},
        {"no data", QByteArray("\x01\x2B\x20\x3E\x04", 5), 100, 0, true, ""},
        // A separator just outside the window is not seen; the data runs to the window end.
        {"separator past the window", QByteArray("\x01\x2B\x20\x3E" "abcdef\x04", 11), 10, 0, false, "abcdef"},
        {"length byte below a short answer's", QByteArray("\x01\x05\x20\x3E\x04", 5), 100, -38, true, ""},
        {"window shorter than the header", QByteArray("\x01\x2E\x20\x3E" "abc\x04", 8), 3, 3, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        s.InputBuffer.replace(0, c.buffer.size(), c.buffer);
        const VntAnswer a(s, c.window);
        EXPECT_EQ(a.n(), c.n);
        EXPECT_EQ(a.hasEnd(), c.hasEnd);
        EXPECT_EQ(a.data(), c.data);
        EXPECT_EQ(a.byteAt(c.window), 0);  // nothing outside the window
        EXPECT_EQ(a.byteAt(-1), 0);
    }
}

TEST(VntAnswerCommon, FieldListsAndNumbers) {
    VntFields fields("12,,x;rest");
    EXPECT_EQ(fields.next(), QByteArray("12"));
    EXPECT_EQ(fields.next(), QByteArray(""));
    EXPECT_FALSE(fields.next());  // no further ",": nothing taken
    EXPECT_EQ(fields.next(';'), QByteArray("x"));
    EXPECT_EQ(fields.rest(), QByteArray("rest"));

    EXPECT_EQ(vntWholeNumber(" 42 "), 42);
    EXPECT_DOUBLE_EQ(vntRealNumber("-12.5"), -12.5);
    for (const char* bad : {"", "4x", "1,5", "inf", "nan"}) {
        EXPECT_THROW(vntRealNumber(bad), Error) << bad;
    }
    EXPECT_THROW(vntWholeNumber("1.5"), Error);
}
