// A kill -9 of kovra-cli at a random moment of a run that saves a file: the
// file is afterwards byte for byte what it was before the run or what a whole
// run leaves, and the program starts on it again, with a leftover temporary
// file of the killed run beside it.
//
// Per kind of file the run is learnt from uninterrupted runs (how long it
// takes, when the file is written, the bytes it leaves); then, KOVRA_CRASH_RUNS
// times, the old file is put back, kovra-cli started and killed after a
// random delay. Half the delays are spread over the whole run, half over the stretch
// in which the reference run wrote, so that the kills also hit the save
// itself and not only the reading before it. KOVRA_CRASH_SEED repeats a
// printed seed. Each kind prints how many kills landed before, during and
// after the write, and whether the file came out old or new.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <functional>
#include <iostream>
#include <list>
#include <map>
#include <optional>
#include <random>

#include "fixtures/article_text_file.h"
#include "integration/cli/cli_run.h"
#include "shell/errors.h"
#include "shell/settings_keys.h"
#include "stores/protected_store.h"
#include "tables/columns.h"
#include "tables/table_def.h"
#include "tables/table_file.h"

namespace kovra::test {
namespace {

int envNumber(const char* name, long long fallback) {
    bool ok = false;
    const long long v = qEnvironmentVariable(name).toLongLong(&ok);
    return int(ok && v > 0 ? v : fallback);
}

QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The files written under the watched names: the file itself and the
// temporary files the savers make beside it ("<name>.<something>").
struct WatchedFiles {
    QString folder;      // canonical path
    QStringList names;   // file names in that folder

    bool covers(const QString& name) const {
        for (const QString& n : names)
            if (name == n || name.startsWith(n + u'.')) return true;
        return false;
    }
};

// What the kernel saw written in the watched folders, so that a kill can be
// placed against the save: a temporary file created or written, or the
// rename onto the file.
class WriteWatch {
public:
    explicit WriteWatch(const WatchedFiles& files) : files_(files) {
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0)
            inotify_add_watch(fd_, QFile::encodeName(files.folder).constData(),
                              IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO);
    }
    ~WriteWatch() {
        if (fd_ >= 0) ::close(fd_);
    }
    WriteWatch(const WriteWatch&) = delete;
    WriteWatch& operator=(const WriteWatch&) = delete;
    bool ok() const { return fd_ >= 0; }

    // Reads what is queued; true when any of it is a write of a watched file.
    bool drain() {
        alignas(inotify_event) char buf[8192];
        bool wrote = false;
        for (;;) {
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n <= 0) break;
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
                if (e->len > 0 && files_.covers(QFile::decodeName(e->name))) wrote = true;
                at += ssize_t(sizeof(inotify_event) + e->len);
            }
        }
        return wrote;
    }

private:
    WatchedFiles files_;
    int fd_ = -1;
};

// Whether the process holds a file open for a save in the watched folder at
// this moment: a temporary file under a watched name, or a nameless one
// (O_TMPFILE, shown as "#inode (deleted)").
bool holdsSaveOpen(qint64 pid, const WatchedFiles& files) {
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString& fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        char target[4096];
        const ssize_t n = ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), target, sizeof target - 1);
        if (n <= 0) continue;
        const QString path = QFile::decodeName(QByteArray(target, n));
        if (!path.startsWith(files.folder + u'/')) continue;
        const QString name = path.mid(files.folder.size() + 1);
        if (name.startsWith(u'#') || (files.covers(name) && !files.names.contains(name))) return true;
    }
    return false;
}

struct Timed {
    int exitCode = -1;
    qint64 ms = 0;
    qint64 firstWriteMs = -1;  // when the watch first saw a watched file written
    qint64 lastWriteMs = -1;
};

// The runs' output is not read: a pipe nobody empties could stall them.
bool startCli(QProcess& p, const QString& home, const QStringList& args) {
    p.setWorkingDirectory(home);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(QStringLiteral(KOVRA_CLI_PATH), QStringList{QStringLiteral("--home"), home} + args);
    return p.waitForStarted(10000);
}

// One whole run, with the moments at which it wrote the watched files.
Timed timedRun(const QString& home, const QStringList& args, const WatchedFiles& files) {
    WriteWatch watch(files);
    QProcess p;
    Timed t;
    QElapsedTimer clock;
    if (!startCli(p, home, args)) return t;
    clock.start();
    for (bool done = false; !done;) {
        done = p.waitForFinished(2);
        if (watch.drain()) {
            if (t.firstWriteMs < 0) t.firstWriteMs = clock.elapsed();
            t.lastWriteMs = clock.elapsed();
        }
        if (clock.elapsed() > 120000) break;
    }
    t.ms = clock.elapsed();
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
        return t;
    }
    t.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return t;
}

enum class Moment { Before, During, After };

struct Killed {
    Moment moment = Moment::Before;
    bool finishedFirst = false;  // the run ended before the delay was up
};

// Starts the run and kills it with SIGKILL `delayMs` after it started.
Killed killedRun(const QString& home, const QStringList& args, const WatchedFiles& files, int delayMs,
                 const std::function<bool()>& allNew) {
    WriteWatch watch(files);
    QProcess p;
    Killed k;
    if (!startCli(p, home, args)) {
        ADD_FAILURE() << "kovra-cli did not start";
        return k;
    }
    const qint64 pid = p.processId();
    k.finishedFirst = p.waitForFinished(delayMs);
    bool open = false;
    if (!k.finishedFirst) {
        open = holdsSaveOpen(pid, files);
        ::kill(pid_t(pid), SIGKILL);
        p.waitForFinished(30000);
    }
    const bool wrote = watch.drain();
    k.moment = allNew() ? Moment::After : (wrote || open) ? Moment::During : Moment::Before;
    return k;
}

enum class Version { Old, New, Neither };

// One kind of file the program saves, and a kovra-cli run that saves it.
struct Kind {
    const char* name;
    int ports;  // the device answers on ports 1 to `ports`
    // Makes the program folder ready: the run's inputs and the file as it is
    // before the run.
    std::function<void(Home&)> prepare;
    // The files the run writes, in one folder.
    std::function<WatchedFiles(Home&)> files;
    std::function<QStringList(Home&)> args;
    // What the program sees on the file when it starts on it ("" when it
    // does not start cleanly).
    std::function<QString(Home&)> loaded;
    // Old or new; by default byte for byte.
    std::function<Version(const QByteArray& now, const QByteArray& before, const QByteArray& after)> judge;
};

void PrintTo(const Kind& k, std::ostream* os) { *os << k.name; }

// A file the run leaves as it was counts as new.
Version sameBytes(const QByteArray& now, const QByteArray& before, const QByteArray& after) {
    if (now == after) return Version::New;
    if (now == before) return Version::Old;
    return Version::Neither;
}

// A start right after a kill may meet the folder lock file the killed run
// had made but not yet filled in; it is taken for abandoned once it is a
// second old, so the starts wait a little for it.
const QString kWaitForLock = QStringLiteral("--wait=3");

// A plain start on the folder: no start-up box, and a clean exit.
bool startsCleanly(Home& h) {
    const CliRun r = h.run({kWaitForLock, QStringLiteral("run"), QStringLiteral("Logovanje/Log Off")});
    for (const QString& line : r.lines)
        if (line.startsWith(QStringLiteral("message: "))) {
            ADD_FAILURE() << "start-up box: " << line.toStdString();
            return false;
        }
    EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
    return r.exitCode == 0;
}

QString login() { return QStringLiteral("--login=") + credentials(QStringLiteral("PROIZVODJAC")); }

// The articles `first` to `last` of the exported article list: the import
// refuses codes the table already holds, so a second import takes others.
bool writeArticles(const QString& path, int first, int last) {
    const QList<QByteArray> lines = articleTextBytes(last).split('\n');
    QByteArray out = lines[0] + '\n';
    for (int i = first; i <= last; ++i) out += lines[i] + '\n';
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(out) == out.size();
}

// "Robe - Atrikli/Import Baze" of a ";"-separated article file.
QStringList importArgs(const QString& file) {
    return articleImportArgs({{QStringLiteral("rgTipovi"), QStringLiteral("1")}}, file);
}

// Imports the articles numbered `first` to `last` of the article file.
void importArticles(Home& h, int first, int last) {
    const QString file = h.folder.file(QStringLiteral("artikli-%1-%2.txt").arg(first).arg(last));
    ASSERT_TRUE(writeArticles(file, first, last));
    const CliRun r = h.run(importArgs(file), 120000);
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString() << r.lines.join(u'|').toStdString();
}

WatchedFiles inHome(Home& h, const QStringList& names) {
    return {QFileInfo(h.folder.path()).canonicalFilePath(), names};
}

const QString kOldPassword = QStringLiteral("StaraLozinka");
const QString kNewPassword = QStringLiteral("NovaLozinka7");

std::vector<Kind> kinds() {
    std::vector<Kind> k;
    // The article table: 6000 articles before, 12000 after an import of 6000 more.
    k.push_back(Kind{
        "table",
        1,
        [](Home& h) {
            importArticles(h, 1, 6000);
            ASSERT_TRUE(writeArticles(h.folder.file(QStringLiteral("artikli.txt")), 6001, 12000));
        },
        [](Home& h) { return inHome(h, {QStringLiteral("f_roba.cds")}); },
        [](Home& h) { return importArgs(h.folder.file(QStringLiteral("artikli.txt"))); },
        [](Home& h) {
            if (!startsCleanly(h)) return QString();
            try {
                return QString::number(loadTableFile(robaDef(), h.folder.file(QStringLiteral("f_roba.cds"))).size()) +
                       QStringLiteral(" rows");
            } catch (const Error& e) {
                ADD_FAILURE() << e.text().toStdString();
                return QString();
            }
        },
        sameBytes});
    // The port and its speed, stored by the serial settings dialog: port 1
    // before, port 2 (the same device) and another speed after.
    k.push_back(Kind{
        "settings",
        2,
        [](Home&) {},
        [](Home& h) { return inHome(h, {QStringLiteral("settings.ini")}); },
        [](Home&) {
            return QStringList{login(), QStringLiteral("--answer"),
                               step({{QStringLiteral("lePort"), QStringLiteral("2")},
                                     {QStringLiteral("leBR"), QStringLiteral("19200")}}),
                               QStringLiteral("run"), QStringLiteral("Komunikacija")};
        },
        [](Home& h) {
            if (!startsCleanly(h)) return QString();
            const Settings s(h.folder.path());
            return s.SettingRead(keys::F_COMPORTNUMBER, {}) + u'/' +
                   s.SettingRead(keys::F_COMPORTBAUDRATE, {});
        },
        sameBytes});
    // The owner's password store: a run appends one line to it.
    k.push_back(Kind{
        "store",
        1,
        [](Home& h) {
            const CliRun r = h.run({login(), QStringLiteral("--answer"), kOldPassword, QStringLiteral("run"),
                                    QStringLiteral("Sistem/Upisi korisnicku lozinku")});
            ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
        },
        [](Home& h) { return inHome(h, {QString::fromLatin1(kOwnerPasswordStore)}); },
        [](Home&) {
            return QStringList{login(), QStringLiteral("--answer"), kNewPassword, QStringLiteral("run"),
                               QStringLiteral("Sistem/Upisi korisnicku lozinku")};
        },
        [](Home& h) {
            const CliRun r = h.run({kWaitForLock, login(), QStringLiteral("run"),
                                    QStringLiteral("Sistem/Ocitaj korisnicku lozinku")});
            EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
            return r.exitCode == 0 ? shown(r).join(u'|') : QString();
        },
        // Every run enciphers its line afresh (time, random start block): the
        // new file is the old one and one more line that holds the new value.
        [](const QByteArray& now, const QByteArray& before, const QByteArray&) {
            if (now == before) return Version::Old;
            if (!now.startsWith(before)) return Version::Neither;
            const QByteArray added = now.mid(before.size());
            if (!added.endsWith("\r\n") || added.count('\n') != 1) return Version::Neither;
            try {
                return decodeStoreLine(added.trimmed()).trimmed() == kNewPassword ? Version::New : Version::Neither;
            } catch (const Error&) {
                return Version::Neither;
            }
        }});
    // The export of all tables as text files: made from 6000 articles before,
    // from 12000 by the run.
    k.push_back(Kind{
        "export",
        1,
        [](Home& h) {
            importArticles(h, 1, 6000);
            ASSERT_TRUE(QDir(h.folder.path()).mkpath(QStringLiteral("izvoz")));
            const CliRun r = h.run({login(), QStringLiteral("--answer"), h.folder.file(QStringLiteral("izvoz")),
                                    QStringLiteral("run"), QStringLiteral("Panel/Export")});
            ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
            importArticles(h, 6001, 12000);
        },
        [](Home& h) {
            const QString folder = h.folder.file(QStringLiteral("izvoz"));
            return WatchedFiles{QFileInfo(folder).canonicalFilePath(), QDir(folder).entryList(QDir::Files, QDir::Name)};
        },
        [](Home& h) {
            return QStringList{login(), QStringLiteral("--answer"), h.folder.file(QStringLiteral("izvoz")),
                               QStringLiteral("run"), QStringLiteral("Panel/Export")};
        },
        [](Home& h) { return startsCleanly(h) ? QStringLiteral("starts") : QString(); },
        sameBytes});
    return k;
}

// Whether the serial layer of some other process holds a lock on the
// terminal `device` ("LCK..pts_4" in the lock folder), or a lock file names
// nobody: the port would be refused as busy. Terminal numbers are handed out
// again as soon as they are free, and other programs on this machine lock
// theirs, a dead one's lock file being left behind with a live process
// still holding it.
bool portLockTaken(const QString& device) {
    const QString name = QStringLiteral("LCK..") + device.mid(QStringLiteral("/dev/").size()).replace(u'/', u'_');
    for (const QString& folder : {QStringLiteral("/var/lock"), QStringLiteral("/run/lock"), QStringLiteral("/tmp")}) {
        QFile f(folder + u'/' + name);
        if (!f.open(QIODevice::ReadOnly)) continue;
        bool ok = false;
        const qint64 pid = f.readLine().trimmed().toLongLong(&ok);
        if (!ok || pid <= 0 || ::kill(pid_t(pid), 0) == 0) return true;
    }
    return false;
}

// The emulated devices of one test, the last one answering. One whose
// terminal another program has locked is kept running, so that its number
// is not handed out again, and another started.
struct Devices {
    std::list<EmuProcess> running;
    int skipped = 0;

    // The device answers the start's exchanges at once (without it each run
    // would wait out its time-outs), on port 1 and as many more as asked.
    void start(Home& h, int ports) {
        ASSERT_TRUE(QDir(h.folder.path()).mkpath(QStringLiteral("ports")));
        for (int attempt = 0; attempt < 16; ++attempt) {
            EmuProcess& emu = running.emplace_back();
            const QString device = emu.start({QStringLiteral("--family"), QStringLiteral("vnt")});
            ASSERT_FALSE(device.isEmpty()) << emu.errors().toStdString();
            if (portLockTaken(device)) {
                ++skipped;
                continue;
            }
            for (int n = 1; n <= ports; ++n) {
                const QString link = h.folder.file(QStringLiteral("ports/com%1").arg(n));
                QFile::remove(link);
                ASSERT_TRUE(QFile::link(device, link));
            }
            return;
        }
        FAIL() << "every terminal had its port locked by another program";
    }

    // A killed run leaves the device's terminal in exclusive use: the serial
    // layer takes it so, and only its own close gives it back. A real port is
    // released with the last descriptor, but the emulator keeps its side of
    // the pty open, so the terminal stays taken; a fresh emulator is what a
    // freshly plugged device would be.
    void restart(Home& h, int ports) {
        running.back().stop();
        running.pop_back();
        start(h, ports);
    }
};

class CrashSafety : public ::testing::TestWithParam<Kind> {};

TEST_P(CrashSafety, AKilledSaveLeavesTheOldOrTheNewFileAndTheProgramStartsOnIt) {
    const Kind& kind = GetParam();
    const int runs = envNumber("KOVRA_CRASH_RUNS", 20);
    const quint64 seed = quint64(envNumber("KOVRA_CRASH_SEED", std::random_device{}() & 0x7fffffff));
    std::cout << "[crash] " << kind.name << ": seed " << seed << " (KOVRA_CRASH_SEED), " << runs << " kills\n"
              << std::flush;
    std::mt19937_64 random(seed);

    Home h;
    Devices devices;
    devices.start(h, kind.ports);
    if (HasFatalFailure()) return;
    kind.prepare(h);
    if (HasFatalFailure()) return;
    const WatchedFiles files = kind.files(h);
    ASSERT_FALSE(files.names.isEmpty());
    std::map<QString, QByteArray> before, after;
    for (const QString& n : files.names) before[n] = readBytes(files.folder + u'/' + n);
    const auto restore = [&] {
        for (const auto& [n, bytes] : before) writeBytes(files.folder + u'/' + n, bytes);
    };
    const auto versions = [&] {
        std::map<QString, Version> v;
        for (const QString& n : files.names)
            v[n] = kind.judge(readBytes(files.folder + u'/' + n), before[n], after[n]);
        return v;
    };
    const QString loadedOld = kind.loaded(h);
    ASSERT_FALSE(loadedOld.isEmpty());

    // Four times uninterrupted: the first warms the caches and gives the new
    // file, the others must leave the same, and their middle figures give
    // the timing (one run alone may be stalled or lucky).
    const QStringList args = kind.args(h);
    const Timed first = timedRun(h.folder.path(), args, files);
    for (const QString& n : files.names) after[n] = readBytes(files.folder + u'/' + n);
    std::vector<Timed> timed;
    for (int i = 0; i < 3; ++i) {
        restore();
        timed.push_back(timedRun(h.folder.path(), args, files));
        ASSERT_EQ(timed.back().exitCode, first.exitCode);
        ASSERT_GE(timed.back().firstWriteMs, 0) << "the run wrote none of the files";
    }
    const auto middle = [&](qint64 Timed::*figure) {
        std::vector<qint64> v;
        for (const Timed& t : timed) v.push_back(t.*figure);
        std::sort(v.begin(), v.end());
        return v[1];
    };
    Timed ref = first;
    ref.ms = middle(&Timed::ms);
    ref.firstWriteMs = middle(&Timed::firstWriteMs);
    ref.lastWriteMs = middle(&Timed::lastWriteMs);
    bool changed = false;
    for (const auto& [n, v] : versions()) {
        EXPECT_EQ(v, Version::New) << n.toStdString() << ": two whole runs left different files";
        changed = changed || after[n] != before[n];
    }
    ASSERT_TRUE(changed) << "the run leaves the files as they were";
    const QString loadedNew = kind.loaded(h);
    ASSERT_FALSE(loadedNew.isEmpty());
    std::cout << "[crash] " << kind.name << ": a whole run takes " << ref.ms << " ms and writes from " << ref.firstWriteMs
              << " to " << ref.lastWriteMs << " ms; loaded before: " << loadedOld.toStdString()
              << ", after: " << loadedNew.toStdString() << '\n'
              << std::flush;

    // The save itself is short against the run: half the kills go to the
    // stretch around it, widened to catch the writing that precedes the
    // first sign the watch gets (a nameless temporary file shows only when
    // it is linked).
    const int whole = int(ref.ms);
    const int from = std::max(0, int(ref.firstWriteMs) - whole / 10);
    const int to = int(ref.lastWriteMs) + whole / 10 + 5;
    int oldCount = 0, newCount = 0, mixed = 0, torn = 0;
    int moments[3] = {0, 0, 0};
    int finishedFirst = 0;
    int tempsLeft = 0;  // kills after which a temporary file lay beside the file
    const auto temporaryFiles = [&] {
        int count = 0;
        for (const QString& name : QDir(files.folder).entryList(QDir::Files | QDir::Hidden))
            if (files.covers(name) && !files.names.contains(name)) ++count;
        return count;
    };
    for (int i = 0; i < runs; ++i) {
        restore();
        const int delay = i % 2 == 0 ? std::uniform_int_distribution<int>(0, whole)(random)
                                     : std::uniform_int_distribution<int>(from, to)(random);
        const Killed k = killedRun(h.folder.path(), args, files, delay, [&] {
            for (const auto& [n, v] : versions())
                if (v != Version::New) return false;
            return true;
        });
        if (temporaryFiles() > 0) ++tempsLeft;
        if (!k.finishedFirst) devices.restart(h, kind.ports);
        if (HasFatalFailure()) return;
        ++moments[int(k.moment)];
        if (k.finishedFirst) ++finishedFirst;
        // Old and new are counted over the files the run changes.
        int olds = 0, news = 0, changed = 0;
        for (const auto& [n, v] : versions()) {
            if (before[n] != after[n]) {
                ++changed;
                if (v == Version::Old) ++olds;
                if (v == Version::New) ++news;
            }
            EXPECT_NE(v, Version::Neither) << kind.name << ": " << n.toStdString() << " is neither old nor new after a kill at "
                                           << delay << " ms (kill " << i + 1 << ", seed " << seed << ")";
        }
        if (olds + news < changed) ++torn;
        else if (olds == changed) ++oldCount;
        else if (news == changed) ++newCount;
        else ++mixed;
        const QString loaded = kind.loaded(h);
        EXPECT_TRUE(loaded == loadedOld || loaded == loadedNew)
            << kind.name << ": the program sees \"" << loaded.toStdString() << "\" after a kill at " << delay << " ms (kill "
            << i + 1 << ", seed " << seed << ")";
        if (HasFatalFailure()) return;
    }

    // With many kills some must have hit the save itself, or they proved little.
    if (runs >= 50) EXPECT_GT(moments[int(Moment::During)], 0) << kind.name << ": no kill landed during the write";

    // Whatever the kills left beside the file does not stop the next save.
    restore();
    const Timed last = timedRun(h.folder.path(), args, files);
    EXPECT_EQ(last.exitCode, ref.exitCode);
    for (const auto& [n, v] : versions()) EXPECT_EQ(v, Version::New) << n.toStdString() << ": the save after the kills";
    const int leftovers = temporaryFiles();

    std::cout << "[crash] " << kind.name << ": " << runs << " kills (seed " << seed << "): old " << oldCount << ", new "
              << newCount << ", some old some new " << mixed << ", neither " << torn << "; landed before the write "
              << moments[0] << ", during " << moments[1] << ", after " << moments[2] << " (of which " << finishedFirst
              << " ended before the kill); a temporary file lay beside it after " << tempsLeft
              << " kills, " << leftovers << " after the last save; terminals passed over for another program's port lock: "
              << devices.skipped << '\n'
              << std::flush;
}

// The folder lock is created before its holder is written into it: a start
// killed between the two leaves a file that names nobody, which must not
// refuse every later start.
TEST(CrashSafety, ALockFileLeftEmptyByAKilledStartStopsNoLaterStart) {
    Home h;
    Devices devices;
    devices.start(h, 1);
    if (HasFatalFailure()) return;
    h.folder.write(QStringLiteral("VAVARIRUDERADI.lock"), {});
    QFile lock(h.folder.file(QStringLiteral("VAVARIRUDERADI.lock")));
    ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
    ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    lock.close();
    EXPECT_TRUE(startsCleanly(h));
}

INSTANTIATE_TEST_SUITE_P(Kinds, CrashSafety, ::testing::ValuesIn(kinds()),
                         [](const ::testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kovra::test
