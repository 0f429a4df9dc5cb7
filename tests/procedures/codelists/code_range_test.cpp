// The range question of the tabs' reads and writes: what the user types and
// the range that comes out of it.
#include <gtest/gtest.h>

#include "codelists/tab_support.h"
#include "unit/link/link_fixture.h"

namespace kovra::test {
namespace {

// Each case queues the typed answers, where nullopt stands for a dismissed question, and checks
// the range askCodeRange returns, the cancel flag, the messages shown and how many questions were
// asked. As the cases trace it, a bound below 1 becomes 1, and a to below from becomes from, so 8
// and 3 give 8 to 8. A non-integer such as "x" or "1.5" shows the one error message and returns no
// range, without counting as cancelled.
TEST(CodeRangeQuestion, BoundsAreCorrectedAndBadEntriesEndTheQuestion) {
    const QString bad = QStringLiteral("Pogresan unos sifre  - pokusaj ponovo");
    struct Case {
        const char* what;
        bool askFrom;
        QList<std::optional<QString>> typed;
        std::optional<std::pair<int, int>> range;
        QStringList messages;
        bool cancelled;
        int questions;
    };
    const Case cases[] = {
        {"plain range", true, {QStringLiteral("5"), QStringLiteral("10")}, std::pair{5, 10}, {}, false, 2},
        {"both below 1", true, {QStringLiteral("0"), QStringLiteral("-3")}, std::pair{1, 1}, {}, false, 2},
        {"to below from", true, {QStringLiteral("8"), QStringLiteral("3")}, std::pair{8, 8}, {}, false, 2},
        {"from below 1", true, {QStringLiteral("-2"), QStringLiteral("4")}, std::pair{1, 4}, {}, false, 2},
        {"from not a number", true, {QStringLiteral("x")}, std::nullopt, {bad}, false, 1},
        {"to not a number", true, {QStringLiteral("3"), QStringLiteral("1.5")}, std::nullopt, {bad}, false, 2},
        {"from cancelled", true, {std::nullopt}, std::nullopt, {}, true, 1},
        {"only to, below 1", false, {QStringLiteral("0")}, std::pair{1, 1}, {}, false, 1},
        {"only to", false, {QStringLiteral("40")}, std::pair{1, 40}, {}, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LinkFixture f;
        for (const auto& t : c.typed) f.ui.inputAnswers.enqueue(t);
        RangeQuestion q;
        q.caption = QStringLiteral("Ucitavanje iz kase");
        // Without a fromPrompt only the to question is asked and from is 1, so typing 40 gives 1
        // to 40.
        if (c.askFrom) q.fromPrompt = QStringLiteral("od");
        q.toPrompt = QStringLiteral("do");
        q.fromDefault = QStringLiteral("1");
        q.toDefault = QStringLiteral("1000");
        const RangeAnswer a = askCodeRange(f.app, q);
        ASSERT_EQ(a.range.has_value(), c.range.has_value());
        if (c.range) {
            EXPECT_EQ(a.range->from, c.range->first);
            EXPECT_EQ(a.range->to, c.range->second);
        }
        EXPECT_EQ(a.cancelled, c.cancelled);
        EXPECT_EQ(f.ui.messages, c.messages);
        // Only input events are counted, so a bad from answer ends the case after one question.
        EXPECT_EQ(f.ui.eventsOf(QStringLiteral("input")).size(), c.questions);
    }
}

}  // namespace
}  // namespace kovra::test
