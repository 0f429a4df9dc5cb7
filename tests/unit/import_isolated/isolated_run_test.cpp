#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "import/isolated_run.h"
#include "shell/errors.h"

namespace kovra {
namespace {

const QString kBroken = QStringLiteral("broken");

QString failureOf(const std::function<QByteArray()>& work, int timeoutMs = 60000) {
    try {
        runIsolated(work, kBroken, timeoutMs);
    } catch (const Error& e) {
        return e.text();
    }
    return QStringLiteral("no error");
}

TEST(IsolatedRun, GivesBackTheChildsBytes) {
    const QByteArray big(3 << 20, 'x');  // more than a pipe holds at once
    EXPECT_EQ(runIsolated([&] { return big; }, kBroken), big);
    EXPECT_EQ(runIsolated([] { return QByteArray(); }, kBroken), QByteArray());
}

// Whatever the work does to its process, the caller gets an Error: its own
// text when it raised one, the broken-file text otherwise.
TEST(IsolatedRun, EveryWayTheWorkCanEndIsAnError) {
    EXPECT_EQ(failureOf([]() -> QByteArray { throw Error(QStringLiteral("Nema lista")); }), QStringLiteral("Nema lista"));
    EXPECT_EQ(failureOf([]() -> QByteArray { std::abort(); }), kBroken);
    EXPECT_EQ(failureOf([]() -> QByteArray { _exit(7); }), kBroken);
    EXPECT_EQ(failureOf([]() -> QByteArray { return QByteArray(qsizetype(3) << 30, 'x'); }), kBroken);  // past its memory
    EXPECT_EQ(failureOf(
                  []() -> QByteArray {
                      for (;;) pause();
                  },
                  100),
              kBroken);
}

}  // namespace
}  // namespace kovra
