/*
 * Checks that the fake clock's pause and delay move its time forward without real waiting and add
 * up in totalWaitedMs, and that its monotonic counter does not go back when the wall time is set
 * earlier.
 */
#include <gtest/gtest.h>

#include "shell/clock.h"

using namespace kovra;

TEST(FakeClock, WaitsCostNothingAndAreRecorded) {
    FakeClock clock(QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59)));
    int delays = 0;
    clock.onDelay = [&] { ++delays; };
    // 12000 pauses of 100 ms plus one delay of 100 ms give 1 200 100 ms; only delay fires onDelay.
    for (int i = 0; i < 12000; ++i) clock.pause(100);
    clock.delay(100);
    EXPECT_EQ(clock.totalWaitedMs(), 1200100);
    EXPECT_EQ(delays, 1);
    // 23:59:59 plus 1 200 100 ms is 20 minutes and 0.1 s later, which is 00:19:59.100 on the next
    // day.
    EXPECT_EQ(clock.now(), QDateTime(QDate(2024, 3, 6), QTime(0, 19, 59, 100)));
    const qint64 before = clock.monotonicMs();
    clock.set(QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
    EXPECT_EQ(clock.now(), QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
    EXPECT_EQ(clock.monotonicMs(), before);  // never goes back
}
