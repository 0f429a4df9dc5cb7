#include "fav/fav_dumps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <optional>

#include "fav/fav_answers.h"
#include "fav/fav_fm_texts.h"
#include "fav/fav_requests.h"
#include "shell/app.h"
#include "shell/clock.h"
#include "shell/codepage.h"
#include "shell/format.h"
#include "shell/session.h"
#include "shell/ui.h"

namespace kovra {
namespace {

const QString kCaption = QStringLiteral("OCITAVANJE ");
const QString kBinFilter = QStringLiteral("Bin files (*.bin *.BIN)");
const QString kCommProblem = QStringLiteral("Problemi u komunikaciji sa kasom!");
constexpr int kMaxFailures = 4;

enum class Result { Done, Failed, Stopped };

// The two result messages of one dump.
struct Messages {
    QString done, failed;
};

// The dump file: asked with the save dialog; a cancel or a folder that does
// not exist ends the dump before anything else.
std::optional<QString> askFile(App& app, Outcome& outcome) {
    const auto path = app.ui.saveFile(kBinFilter, QString());
    if (!path || path->isEmpty()) {
        outcome = Outcome::Cancelled;
        return std::nullopt;
    }
    const QDir folder = QFileInfo(*path).absoluteDir();
    if (!folder.exists()) {
        app.ui.message(QStringLiteral("Ne postoji folder ") + QDir::toNativeSeparators(folder.path()));
        outcome = Outcome::Failed;
        return std::nullopt;
    }
    return path;
}

// A whole number from `low` to `high` asked with the dumps' caption; a
// wrong one shows `wrong`.
std::optional<int> askNumber(App& app, const QString& prompt, const QString& proposed, int low, int high,
                             const QString& wrong, Outcome& outcome) {
    const auto typed = app.ui.input(kCaption, prompt, proposed);
    if (!typed) {
        outcome = Outcome::Cancelled;
        return std::nullopt;
    }
    bool ok = false;
    const int value = typed->trimmed().toInt(&ok);
    if (!ok || value < low || value > high) {
        app.ui.message(wrong);
        outcome = Outcome::Failed;
        return std::nullopt;
    }
    return value;
}

std::optional<int> askMode(App& app, Outcome& outcome) {
    return askNumber(app, QStringLiteral("Ocitaj 1-SVE/0-DO PRVOG PRAZNOG REKORDA "), QStringLiteral("1"), 0, 1,
                     QStringLiteral("Pogresan kod!"), outcome);
}

// One record of a dump: what to write for the answer just received (empty:
// nothing), and whether the dump ends with it.
struct Record {
    QByteArray bytes;
    bool last = false;
};

struct Dump {
    int first = 0;
    int end = 0;          // one past the last number
    int barMaximum = 0;
    int delayMs = 0;      // Delay after each request
    std::function<void(App&, int)> request;
    std::function<Record(App&, int)> record;
    int numberShift = 0;  // the answer to number i names i + numberShift
};

// The loop all dumps share, on an open file.
Result runDump(App& app, QFile& file, const Dump& d) {
    Session& s = app.s;
    s.AbortFlag = false;
    app.ui.progressWindow(true, 0, d.barMaximum);
    int index = d.first;
    int failures = 0;
    Result result = Result::Done;
    while (index < d.end) {
        d.request(app, index);
        if (d.delayMs) app.clock.delay(d.delayMs);
        // The transport does not match an answer to its request: an answer
        // that came too late for the exchange before (another number, or
        // another command whose parser sets CmdDone) would be written as
        // this one. Such an answer counts as none.
        if (favAnswerNames(s, index + d.numberShift)) {
            const Record r = d.record(app, index);
            if (!r.bytes.isEmpty()) {
                file.write(r.bytes);
                file.flush();
            }
            ++index;
            app.ui.progressWindow(true, index, d.barMaximum);
            app.ui.processMessages();
            failures = 0;
            if (r.last) break;
        } else if (++failures >= kMaxFailures) {
            app.ui.message(kCommProblem);
            result = Result::Failed;
            break;
        }
        if (s.AbortFlag) {
            result = Result::Stopped;
            break;
        }
    }
    app.ui.progressWindow(false, index, d.barMaximum);
    return result;
}

Outcome finish(App& app, Result result, const Messages& m) {
    app.ui.message(result == Result::Done ? m.done : m.failed);
    switch (result) {
    case Result::Done: return Outcome::Done;
    case Result::Stopped: return Outcome::Cancelled;
    case Result::Failed: break;
    }
    return Outcome::Failed;
}

// Opens the file (replacing it), runs the dump, closes the file, shows the
// result message.
Outcome dumpToFile(App& app, const QString& path, const Dump& d, const Messages& m) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        app.ui.message(QStringLiteral("Ne mogu otvoriti ") + QDir::toNativeSeparators(path) + QStringLiteral(": ") +
                       file.errorString());
        return Outcome::Failed;
    }
    const Result result = runDump(app, file, d);
    file.close();
    return finish(app, result, m);
}

QByteArray hexBytes(const QString& figures) { return QByteArray::fromHex(figures.toLatin1()); }

// The dump files are code page 1250, as every text file of the program.
QByteArray textBytes(const QString& text) { return encodeCodePage(text, CodePage::Cp1250); }

// A fixed-size text record: the answer's line padded with blanks (or cut)
// to `size` - 2 characters, then CR LF.
QByteArray fixedRecord(const QString& line, int size) {
    return textBytes(fitRight(line, size - 2) + QStringLiteral("\r\n"));
}

std::function<Record(App&, int)> fixedRecords(int size) {
    return [size](App& app, int) { return Record{fixedRecord(app.s.AnswerText, size)}; };
}

Record memoryBlock(App& app, int) { return Record{hexBytes(app.s.AnswerText).leftJustified(64, '\0', true)}; }

const Messages kProgramMessages{QStringLiteral("Čitanje programske memorije završeno uspješno!"),
                                QStringLiteral("Čitanje programske memorije nije uspjelo!")};

Outcome memoryDump(App& app, void (*request)(App&, int), int blocks) {
    Outcome outcome = Outcome::Done;
    const auto path = askFile(app, outcome);
    if (!path) return outcome;
    return dumpToFile(app, *path, Dump{0, blocks, blocks, 0, request, memoryBlock}, kProgramMessages);
}

// The from/to questions of the article and customer dumps: numbers from
// *from* up to *to* - 1, at least *from*.
struct Range {
    int from = 0, to = 0;
};

std::optional<Range> askRange(App& app, const QString& fromPrompt, const QString& toPrompt, int low, int high,
                              const QString& wrongFrom, const QString& wrongTo, Outcome& outcome) {
    const auto from = askNumber(app, fromPrompt, QString::number(low), low, high, wrongFrom, outcome);
    if (!from) return std::nullopt;
    const auto to = askNumber(app, toPrompt, QString::number(high), *from, high, wrongTo, outcome);
    if (!to) return std::nullopt;
    return Range{*from, *to};
}

// The daily reports with wholesale receipts, read from the fiscal memory:
// record numbers 0 to `last`, up to the first empty record. A record is asked
// again when its answer does not come (or names another record); after four
// such answers the list would lack reports the device holds, so there is
// none (nullopt) and the communication problem has been shown.
std::optional<QList<int>> dailyReportsWithWholesale(App& app, int last, int pauseMs, int adjust) {
    Session& s = app.s;
    QList<int> out;
    int failures = 0;
    for (int record = 0; record <= last && !s.AbortFlag;) {
        favCommand127(app, record);
        if (pauseMs) app.clock.pause(pauseMs);
        if (!favAnswerNames(s, record)) {
            if (++failures < kMaxFailures) continue;
            app.ui.message(kCommProblem);
            return std::nullopt;
        }
        failures = 0;
        if (s.fav.recordEmpty) break;
        if (s.fav.wholesaleReceipts != 0) out.append(s.fav.dailyReportNo + adjust);
        app.ui.processMessages();
        ++record;
    }
    return out;
}

const Messages kCustomerTurnoverMessages{QStringLiteral("Čitanje podataka o kupcima  završeno uspješno!"),
                                         QStringLiteral("Čitanje podataka o kupcima  nije uspjelo!")};

}  // namespace

Outcome FavDumpProgramMemory(App& app) { return memoryDump(app, favCommand98, 2047); }

Outcome FavDumpFmProgramMemory(App& app) { return memoryDump(app, favCommand99, 63); }

Outcome FavDumpFiscalMemory(App& app) {
    Outcome outcome = Outcome::Done;
    const auto path = askFile(app, outcome);
    if (!path) return outcome;
    const auto mode = askMode(app, outcome);
    if (!mode) return outcome;
    const bool toFirstEmpty = *mode == 0;
    Dump d{0, 1979, 1979, 0, favCommand127, [toFirstEmpty](App& app, int index) {
               const QByteArray r = hexBytes(app.s.AnswerText);
               if (toFirstEmpty && r.size() == kFavFmRecordBytes && r.count(char(0xFF)) == kFavFmRecordBytes)
                   return Record{{}, true};
               return Record{textBytes(favFmRecordText(r, index))};
           }};
    return dumpToFile(app, *path, d,
                      {QStringLiteral("Čitanje FM  završeno uspješno!"), QStringLiteral("Čitanje FM  nije uspjelo!")});
}

Outcome FavDumpArticles(App& app) {
    Outcome outcome = Outcome::Done;
    const auto path = askFile(app, outcome);
    if (!path) return outcome;
    const auto range = askRange(app, QStringLiteral("Ocitaj artikle od sifre "), QStringLiteral("Ocitaj artikle do sifre "),
                                1, 12000, QStringLiteral("Pogresna sifra pocetnog artikla!"),
                                QStringLiteral("Pogresna sifra krajnjeg artikla!"), outcome);
    if (!range) return outcome;
    // The device keeps articles 1 to 11999: the read request refuses 12000,
    // so the dump ends before it rather than failing on it four times.
    const int end = qMin(qMax(range->to, range->from + 1), 12000);
    Dump d{range->from, end, range->to, 0,
           [](App& app, int number) {
               setArticleReadMode(app.s);
               favCommand115(app, number);
           },
           fixedRecords(128)};
    return dumpToFile(app, *path, d,
                      {QStringLiteral("Čitanje baze artikala završeno uspješno!"),
                       QStringLiteral("Čitanje baze artikala  nije uspjelo!")});
}

Outcome FavDumpGroups(App& app) {
    Outcome outcome = Outcome::Done;
    const auto path = askFile(app, outcome);
    if (!path) return outcome;
    return dumpToFile(app, *path, Dump{0, 12, 12, 100, favCommand113, fixedRecords(64)},
                      {QStringLiteral("Čitanje baze grupa završeno uspješno!"),
                       QStringLiteral("Čitanje baze grupa  nije uspjelo!")});
}

Outcome FavDumpDepartments(App& app) {
    Outcome outcome = Outcome::Done;
    const auto path = askFile(app, outcome);
    if (!path) return outcome;
    // Department i is asked as index i and answers as number i + 1.
    return dumpToFile(app, *path, Dump{0, 7, 7, 100, favCommand111, fixedRecords(64), 1},
                      {QStringLiteral("Čitanje baze podgrupa/odjeljenja završeno uspješno!"),
                       QStringLiteral("Čitanje baze podgrupa/odjeljenja  nije uspjelo!")});
}

Outcome FavDumpCashiers(App& app) {
    Outcome outcome = Outcome::Done;
    const auto path = askFile(app, outcome);
    if (!path) return outcome;
    return dumpToFile(app, *path, Dump{1, 26, 25, 100, favCommand117, fixedRecords(128)},
                      {QStringLiteral("Čitanje baze kasira završeno uspješno!"),
                       QStringLiteral("Čitanje baze kasira  nije uspjelo!")});
}

Outcome FavDumpCustomers(App& app) {
    Outcome outcome = Outcome::Done;
    const auto path = askFile(app, outcome);
    if (!path) return outcome;
    const auto range = askRange(app, QStringLiteral("Ocitaj kupce od sifre "), QStringLiteral("Ocitaj kupce do sifre "), 1,
                                2000, QStringLiteral("Pogresna sifra pocetnog kupca!"),
                                QStringLiteral("Pogresna sifra krajnjeg kupca!"), outcome);
    if (!range) return outcome;
    Dump d{range->from, qMax(range->to, range->from + 1), range->to, 0,
           [](App& app, int number) { favCommand125(app, number, QStringLiteral("9999999999999")); },
           fixedRecords(256)};
    return dumpToFile(app, *path, d,
                      {QStringLiteral("Čitanje baze kupaca završeno uspješno!"),
                       QStringLiteral("Čitanje baze kupaca  nije uspjelo!")});
}

Outcome FavDumpElectronicBook(App& app) {
    Outcome outcome = Outcome::Done;
    const auto path = askFile(app, outcome);
    if (!path) return outcome;
    const auto mode = askMode(app, outcome);
    if (!mode) return outcome;
    const bool toFirstEmpty = *mode == 0;
    Dump d{0, 9999, 9999, 0, favCommand68, [toFirstEmpty](App& app, int) {
               QString run = app.s.AnswerText;
               // An answer with the record number only: the book ends here.
               const bool empty = run.size() == 8;
               while (run.size() < 32) run += QStringLiteral("20");
               return Record{hexBytes(run.left(32)), toFirstEmpty && empty};
           }};
    return dumpToFile(app, *path, d,
                      {QStringLiteral("Čitanje el. knjizice završeno uspješno!"),
                       QStringLiteral("Čitanje del. knjizice nije uspjelo!")});
}

Outcome FavCustomerTurnover(App& app) {
    Session& s = app.s;
    Outcome outcome = Outcome::Done;
    const auto path = askFile(app, outcome);
    if (!path) return outcome;
    const auto range = askRange(app, QStringLiteral("Ocitaj kupce od rednog broja "),
                                QStringLiteral("Ocitaj kupce do rednog broja "), 0, 1999,
                                QStringLiteral("Pogresan pocetni redni broj kupca!"),
                                QStringLiteral("Pogresan krajnji redni broj kupca!"), outcome);
    if (!range) return outcome;
    s.AbortFlag = false;
    const auto listed = dailyReportsWithWholesale(app, 1958, 0, -1);
    if (!listed) return finish(app, Result::Failed, kCustomerTurnoverMessages);
    const QList<int>& reports = *listed;

    QFile file(*path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        app.ui.message(QStringLiteral("Ne mogu otvoriti ") + QDir::toNativeSeparators(*path) + QStringLiteral(": ") +
                       file.errorString());
        return Outcome::Failed;
    }
    app.ui.progressWindow(true, 0, range->to);
    Result result = s.AbortFlag ? Result::Stopped : Result::Done;
    int failures = 0;
    for (int i = range->from; result == Result::Done && (i < range->to || i == range->from); ++i) {
        for (int r = 0; r < reports.size() && result == Result::Done;) {
            favCommand124(app, i - 1, reports[r]);
            app.clock.pause(100);
            if (favAnswerNames(s, favAnswerKey(i - 1, reports[r]))) {
                file.write(textBytes(favCustomerTurnoverText(hexBytes(s.AnswerText))));
                file.flush();
                failures = 0;
                ++r;
            } else if (++failures >= kMaxFailures) {
                app.ui.message(kCommProblem);
                result = Result::Failed;
            }
            if (s.AbortFlag && result == Result::Done) result = Result::Stopped;
        }
        app.ui.progressWindow(true, i + 1, range->to);
        app.ui.processMessages();
        if (s.AbortFlag && result == Result::Done) result = Result::Stopped;
    }
    app.ui.progressWindow(false, 0, range->to);
    file.close();
    return finish(app, result, kCustomerTurnoverMessages);
}

Outcome FavCustomerTurnoverPerReport(App& app) {
    Session& s = app.s;
    Outcome outcome = Outcome::Done;
    const auto path = askFile(app, outcome);
    if (!path) return outcome;
    s.AbortFlag = false;
    const auto listed = dailyReportsWithWholesale(app, 1799, 100, 0);
    if (!listed) return finish(app, Result::Failed, kCustomerTurnoverMessages);
    const QList<int>& reports = *listed;

    QFile file(*path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        app.ui.message(QStringLiteral("Ne mogu otvoriti ") + QDir::toNativeSeparators(*path) + QStringLiteral(": ") +
                       file.errorString());
        return Outcome::Failed;
    }
    constexpr int kPages = 28, kPageBytes = 60;
    app.ui.progressWindow(true, 0, int(reports.size()));
    int done = 0;
    for (const int report : reports) {
        if (s.AbortFlag) break;
        QByteArray pages(kPages * kPageBytes, '\0');
        for (int page = 0; page < kPages && !s.AbortFlag; ++page) {
            for (int failures = 0;;) {
                favCommand123(app, report, page);
                app.clock.pause(100);
                if (favAnswerNames(s, favAnswerKey(report - 1, page))) {
                    pages.replace(page * kPageBytes, kPageBytes,
                                  hexBytes(s.AnswerText).leftJustified(kPageBytes, '\0', true));
                    break;
                }
                // The page stays zero and writes nothing; the next page follows.
                if (++failures >= kMaxFailures) {
                    app.ui.message(kCommProblem);
                    break;
                }
                if (s.AbortFlag) break;
            }
        }
        app.ui.progressWindow(true, ++done, int(reports.size()));
        const QString text = favReportPagesText(report, favPageEntries(pages));
        if (!text.isEmpty()) {
            file.write(textBytes(text));
            file.flush();
        }
        app.ui.processMessages();
    }
    app.ui.progressWindow(false, done, int(reports.size()));
    file.close();
    return finish(app, s.AbortFlag ? Result::Stopped : Result::Done, kCustomerTurnoverMessages);
}

}  // namespace kovra
