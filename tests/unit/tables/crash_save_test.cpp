// A save killed in the middle leaves a table file that loads with the old
// rows: the new file is built beside the old one and only renamed when whole.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include "support/temp_folder.h"
#include "tables/table.h"
#include "tables/table_file.h"

using namespace kovra;

namespace {

void fill(Table& t, int count, const QString& name) {
    for (int n = 1; n <= count; ++n) {
        t.append();
        t.setFloat(QStringLiteral("F_ID_KASE"), 1);
        t.setFloat(QStringLiteral("F_SIFRA_ROBE"), n);
        t.setString(QStringLiteral("F_NAZIV_ROBE"), name);
        t.setString(QStringLiteral("F_BAR_CODE"), QString::number(3850000000000LL + n));
        t.post();
    }
}

}  // namespace

TEST(CrashSafeSave, KilledSaveLeavesTheOldFile) {
    test::TempFolder folder;
    const QString path = folder.file(QStringLiteral("f_roba.cds"));
    // The child's own temporary file: "f_roba.cds.<pid>.<n>.saving".
    const auto tempFiles = [&] {
        return QDir(folder.path()).entryInfoList({QStringLiteral("f_roba.cds.*.saving")}, QDir::Files);
    };
    {
        Table t(robaDef());
        t.setFileName(path);
        t.open();
        fill(t, 100, QStringLiteral("stari"));
        t.save();
    }
    const QByteArray before = folder.read(QStringLiteral("f_roba.cds"));

    Table big(robaDef());
    big.open();
    fill(big, 200000, QStringLiteral("novi artikl s dugim imenom 1234"));

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Save over and over until killed.
        for (;;) saveTableFile(robaDef(), big.allRows(), path);
    }
    // Kill it while the new file is being built (the temporary file exists).
    QElapsedTimer timer;
    timer.start();
    bool caught = false;
    while (timer.elapsed() < 60000) {
        const QFileInfoList temps = tempFiles();
        if (!temps.isEmpty() && temps.first().size() > 0) {
            caught = true;
            break;
        }
        QThread::usleep(200);
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(caught);

    // Either the old file or, if a whole save got through first, the new one.
    const std::vector<Row> rows = loadTableFile(robaDef(), path);
    if (folder.read(QStringLiteral("f_roba.cds")) == before) {
        EXPECT_EQ(rows.size(), 100u);
        EXPECT_EQ(rows[0][3].str, QStringLiteral("stari"));
    } else {
        EXPECT_EQ(rows.size(), 200000u);
    }

    // The next save clears the killed save's temporary file and succeeds.
    EXPECT_EQ(tempFiles().size(), 1);
    Table t(robaDef());
    t.setFileName(path);
    t.open();
    t.append();
    t.setFloat(QStringLiteral("F_SIFRA_ROBE"), 999999);
    t.post();
    t.save();
    EXPECT_TRUE(tempFiles().isEmpty());
    EXPECT_EQ(loadTableFile(robaDef(), path).size(), rows.size() + 1);
}
