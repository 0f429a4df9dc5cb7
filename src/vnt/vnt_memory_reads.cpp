/*
 * Copies device memory and code lists into files the user names. Memory reads request 32-byte
 * blocks (160) from a start address up to an end address. Article, department and operator copies
 * run a CodeListLoop, which requests one number at a time. Customers are copied by a find-first
 * then find-next run. Each loop owns its file and its progress window through a LoopScope and
 * resets AbortFlag before it starts. It clears AnswerText and CmdDone before every request, writes
 * a record only for an answer marked done, and gives up after kMaxFailures failures in a row.
 * finish then turns the ReadEnd into a message and an Outcome.
 */
#include "vnt/vnt_memory_reads.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cctype>
#include <functional>
#include <limits>
#include <optional>

#include "shell/app.h"
#include "shell/clock.h"
#include "shell/codepage.h"
#include "shell/errors.h"
#include "shell/session.h"
#include "shell/ui.h"
#include "vnt/vnt_fiscal_memory.h"
#include "vnt/vnt_requests.h"

namespace kovra {
namespace {

// Bytes per memory answer; the start and end addresses of a memory read must differ by a multiple
// of this.
constexpr int kBlockSize = 32;
const QString kProblems = QStringLiteral("Problemi u komunikaciji sa kasom!");
// Shared caption of the article and customer questions.
const QString kOcitavanje = QStringLiteral("OCITAVANJE ");

// The "MOLIM SACEKAJTE" window for the life of one loop, and the file the loop
// writes: both are let go however the loop ends, an error included.
class LoopScope {
public:
    // The file is not opened here; open() must succeed before write() is called.
    LoopScope(App& app, const QString& path) : app_(app), file_(path) {}
    // The window is hidden only if show() ran, so a loop that returns because the file cannot be
    // opened does not touch a window it never opened.
    ~LoopScope() {
        file_.close();
        if (shown_) app_.ui.progressWindow(false, 0, 0);
    }
    // Creates the file anew; false (with the reason shown) when it cannot be.
    bool open() {
        // Unbuffered: a program that is killed mid-copy still leaves every
        // record it was given; a record is one small write either way.
        if (file_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) return true;
        // The loop then ends as Failed without any request having been sent.
        app_.ui.message(QStringLiteral("Cannot create file \"%1\". %2").arg(file_.fileName(), file_.errorString()));
        return false;
    }
    // Called again after every written record to move the bar; the first call opens the window.
    void show(int position, int maximum) {
        shown_ = true;
        app_.ui.progressWindow(true, position, maximum);
    }
    // Writes one record; a failed write is thrown, so a full disk is not
    // reported as a finished copy.
    void write(const QByteArray& record) {
        // A short write counts as a failure, not only a refused one.
        if (file_.write(record) != record.size())
            throw Error(QStringLiteral("Cannot write file \"%1\". %2").arg(file_.fileName(), file_.errorString()));
    }
    // Closing inside the loop's try lets an error found at close reach the same catch as a failed
    // write.
    void close() {
        file_.close();
        if (file_.error() != QFileDevice::NoError)
            throw Error(QStringLiteral("Cannot write file \"%1\". %2").arg(file_.fileName(), file_.errorString()));
    }

private:
    App& app_;
    QFile file_;
    bool shown_ = false;
};

// The 64 hex figures of a memory answer as 32 bytes.
QByteArray memoryBlock(const QString& figures) {
    const QByteArray ascii = figures.toLatin1();
    // Exactly 64 characters, all hex digits; fromHex on its own would skip characters it cannot
    // read, so a 63-figure answer or one holding a stray letter would give a short block without
    // notice. Here it throws, and the read ends as Failed.
    bool hex = ascii.size() == 2 * kBlockSize;
    for (const char c : ascii) hex = hex && std::isxdigit(static_cast<unsigned char>(c));
    if (!hex) throw Error(QStringLiteral("'%1' is not a valid memory block").arg(figures));
    return QByteArray::fromHex(ascii);
}

// The save dialog of every read; nullopt when it was cancelled or names a
// folder that does not exist.
std::optional<QString> askFile(App& app) {
    const auto name = app.ui.saveFile(QStringLiteral("Bin files (*.bin)|*.BIN"), QString());
    // An empty name is treated like a cancel, and so is a name whose folder does not exist; in
    // both cases no file is created.
    if (!name || name->isEmpty() || !QFileInfo(*name).dir().exists()) return std::nullopt;
    return name;
}

// A whole number in `low`..`high`; nullopt when it is not one.
std::optional<qint64> numberIn(const QString& text, qint64 low, qint64 high) {
    bool ok = false;
    // Surrounding spaces are allowed: " 12 " gives 12, while "12a" or "1.5" give nullopt, as does
    // a value outside low..high.
    const qint64 n = text.trimmed().toLongLong(&ok);
    if (!ok || n < low || n > high) return std::nullopt;
    return n;
}

Outcome finish(App& app, ReadEnd end, const QString& success, const QString& failure) {
    // Only Complete gets the success text; a stop by the user also gets the failure text, but it
    // is returned as Cancelled.
    app.ui.message(end == ReadEnd::Complete ? success : failure);
    switch (end) {
    case ReadEnd::Complete: return Outcome::Done;
    case ReadEnd::Stopped: return Outcome::Cancelled;
    case ReadEnd::Failed: break;
    }
    return Outcome::Failed;
}

// One code-list copy: `request` for each number from `first` while below
// `stop` (the first always), a record of `recordSize` from `AnswerText` for
// each answer. `after` runs after every request (its pause).
struct CodeListLoop {
    int first = 1;
    // With the defaults, first 1 and stop 2, exactly one request is sent.
    int stop = 2;
    int recordSize = 128;
    std::function<void(App&, int)> request;
    std::function<void(App&)> after;
};

ReadEnd runCodeListLoop(App& app, const QString& fileName, const CodeListLoop& loop) {
    LoopScope scope(app, fileName);
    if (!scope.open()) return ReadEnd::Failed;
    // The highest number requested, which is also the maximum of the progress bar.
    const int last = loop.stop - 1;
    scope.show(0, last);
    // Reset so that a stop left over from an earlier run does not end this one after its first
    // request.
    app.s.AbortFlag = false;
    int number = loop.first;
    int failures = 0;
    try {
        do {
            app.s.AnswerText.clear();
            app.s.CmdDone = false;
            loop.request(app, number);
            if (loop.after) loop.after(app);
            // The number moves on only after a done answer; a request that fails is sent again for
            // the same number. failures counts failures in a row only, and each success sets it
            // back to zero.
            if (app.s.CmdDone) {
                // Each answer becomes one fixed-width line of recordSize bytes.
                scope.write(fixedRecord(app.s.AnswerText, loop.recordSize, app.s.FontCharset));
                ++number;
                scope.show(number, last);
                app.ui.processMessages();
                failures = 0;
            } else if (++failures >= kMaxFailures) {
                app.ui.message(kProblems);
                break;
            }
            // Checked after every request, whether or not it succeeded; processMessages above is
            // what lets the stop button set the flag.
            if (app.s.AbortFlag) break;
        } while (number < loop.stop);
        scope.close();
    } catch (const Error& e) {
        app.ui.message(e.text());
        return ReadEnd::Failed;
    }
    // A stop that comes after the last record still counts as Complete, because number has already
    // reached stop.
    if (number >= loop.stop) return ReadEnd::Complete;
    return app.s.AbortFlag ? ReadEnd::Stopped : ReadEnd::Failed;
}

// The two questions of the memory reads; nullopt after a cancel or a refused
// value, with `outcome` saying which.
std::optional<std::pair<qint64, qint64>> askAddresses(App& app, qint64 bound, Outcome& outcome) {
    const QString caption = QStringLiteral("UNOS ADRESE ");
    const auto start = app.ui.input(caption, QStringLiteral("Unesi  pocetnu adresu "), QStringLiteral("0"));
    // A cancel leaves outcome as the caller set it.
    if (!start) return std::nullopt;
    // Negative addresses would travel as huge unsigned ones.
    const auto from = numberIn(*start, 0, std::numeric_limits<qint32>::max());
    if (!from) {
        app.ui.message(QStringLiteral("Greska unosa  adrese"));
        outcome = Outcome::Failed;
        return std::nullopt;
    }
    // The end question proposes the start text as typed.
    const auto end = app.ui.input(caption, QStringLiteral("Unesi  krajnju adresu "), *start);
    if (!end) return std::nullopt;
    const auto to = numberIn(*end, 0, std::numeric_limits<qint32>::max());
    if (!to) {
        app.ui.message(QStringLiteral("Greska unosa  adrese"));
        outcome = Outcome::Failed;
        return std::nullopt;
    }
    // Only the end is checked against the memory bound, and a start above the end is not refused
    // here.
    if (*to > bound) {
        app.ui.message(QStringLiteral("Gornja adresa izvan opsega!"));
        outcome = Outcome::Failed;
        return std::nullopt;
    }
    return std::make_pair(*from, *to);
}

Outcome memoryRead(App& app, char option, qint64 bound, const QString& success, const QString& failure) {
    // The reads act only while the VNT family is selected.
    if (app.s.DeviceType != 3) return Outcome::Failed;
    const auto file = askFile(app);
    if (!file) return Outcome::Cancelled;
    // Preset to Cancelled, so a cancel at either question is reported as one.
    Outcome outcome = Outcome::Cancelled;
    const auto range = askAddresses(app, bound, outcome);
    if (!range) return outcome;
    // GetMorlaMemory takes the end before the start.
    return finish(app, GetMorlaMemory(app, *file, option, range->second, range->first), success, failure);
}

}  // namespace

QByteArray fixedRecord(const QString& text, int size, int fontCharset) {
    // Two bytes are kept for CR LF. With size 128 the text is cut or padded with spaces to 126
    // characters, then encoded in the code page of the font charset.
    const int width = size - 2;
    const QString filled = text.left(width).leftJustified(width, u' ');
    return encodeCodePage(filled, codePageForCharset(fontCharset)) + "\r\n";
}

ReadEnd GetMorlaMemory(App& app, const QString& fileName, char option, qint64 end, qint64 start) {
    // For example, 0 to 1024 passes and 0 to 1000 is refused. A start above the end passes
    // whenever the gap is a multiple of 32.
    if ((end - start) % kBlockSize != 0) {
        app.ui.message(QStringLiteral("Razlika adresa mora biti djeljiva sa 32!"));
        return ReadEnd::Failed;
    }
    const bool fiscal = option == 'F';
    // A fiscal read copies into dy.bin in the program folder, and the file the user named receives
    // the decoded report.
    const QString target = fiscal ? QDir(app.folder).filePath(QString::fromLatin1(kFiscalMemoryFile)) : fileName;
    qint64 address = start;
    bool stopped = false;
    bool copyFailed = false;
    {
        LoopScope scope(app, target);
        if (!scope.open()) return ReadEnd::Failed;
        // Clamped at zero: with the start above the end, the do-while still copies the single
        // block at the start.
        const int span = int(qMax<qint64>(end - start, 0));
        scope.show(0, span);
        app.s.AbortFlag = false;
        int failures = 0;
        try {
            do {
                app.s.AnswerText.clear();
                app.s.CmdDone = false;
                vnt160ReadMemory(app, option, quint32(address));
                if (app.s.CmdDone) {
                    scope.write(memoryBlock(app.s.AnswerText));
                    address += kBlockSize;
                    // The last block can pass the span only when the span is zero; the bar is kept
                    // at its maximum.
                    scope.show(int(qMin<qint64>(address - start, span)), span);
                    app.ui.processMessages();
                    failures = 0;
                } else if (++failures >= kMaxFailures) {
                    app.ui.message(kProblems);
                    break;
                }
                if (app.s.AbortFlag) {
                    // A stop on the last block leaves stopped false, and the copy counts as
                    // complete.
                    stopped = address < end;
                    break;
                }
            } while (address < end);
            scope.close();
        } catch (const Error& e) {
            app.ui.message(e.text());
            copyFailed = true;
        }
    }
    const bool complete = !copyFailed && address >= end;
    if (fiscal) {
        // The report covers what was copied, however far the copy came.
        try {
            // Runs even after a failed or stopped copy; a decode error turns even a finished copy
            // into Failed.
            DecodeFiscalMemory(app.folder, fileName);
        } catch (const Error& e) {
            app.ui.message(e.text());
            return ReadEnd::Failed;
        }
    }
    if (complete) return ReadEnd::Complete;
    return stopped ? ReadEnd::Stopped : ReadEnd::Failed;
}

Outcome CitanjeProgramMem(App& app) {
    return memoryRead(app, 'P', kProgramMemoryEnd, QStringLiteral("Čitanje programske memorije završeno uspješno!"),
                      QStringLiteral("Čitanje programske memorije nije uspjelo!"));
}

Outcome CitanjeFiskalneMem(App& app) {
    return memoryRead(app, 'F', kFiscalMemoryEnd, QStringLiteral("Čitanje FM završeno uspješno!"),
                      QStringLiteral("Čitanje FM nije uspjelo!"));
}

Outcome CitanjeBazeArtikala(App& app) {
    const auto file = askFile(app);
    if (!file) return Outcome::Cancelled;
    const auto fromText = app.ui.input(kOcitavanje, QStringLiteral("Ocitaj artikle od sifre "), QStringLiteral("1"));
    if (!fromText) return Outcome::Cancelled;
    // The start must lie in 1 to 7099, and the end from the start to 7099.
    const auto from = numberIn(*fromText, 1, 7099);
    if (!from) {
        app.ui.message(QStringLiteral("Pogresna sifra pocetnog artikla!"));
        return Outcome::Failed;
    }
    const auto toText = app.ui.input(kOcitavanje, QStringLiteral("Ocitaj artikle do sifre "), *fromText);
    if (!toText) return Outcome::Cancelled;
    const auto to = numberIn(*toText, *from, 7099);
    if (!to) {
        app.ui.message(QStringLiteral("Pogresna sifra krajnjeg artikla!"));
        return Outcome::Failed;
    }
    CodeListLoop loop;
    loop.first = int(*from);
    // From 5 to 10 reads articles 5 to 9, while from 5 to 5 reads article 5 alone.
    loop.stop = int(qMax(*to, *from + 1));  // "to" itself is not read, "from" always
    loop.recordSize = 128;
    loop.request = [](App& a, int n) { vnt107ReadArticle(a, n); };
    return finish(app, runCodeListLoop(app, *file, loop), QStringLiteral("Čitanje baze artikala završeno uspješno!"),
                  QStringLiteral("Čitanje baze artikala  nije uspjelo!"));
}

Outcome CitanjeOdjeljenja(App& app) {
    const auto file = askFile(app);
    if (!file) return Outcome::Cancelled;
    CodeListLoop loop;
    loop.first = 1;
    // Departments 1 to 50, each written as a 70-byte record, with a 100 ms Delay after every
    // request.
    loop.stop = 51;
    loop.recordSize = 70;
    loop.request = [](App& a, int n) { vnt131ReadDepartment(a, n); };
    loop.after = [](App& a) { a.clock.delay(100); };
    return finish(app, runCodeListLoop(app, *file, loop),
                  QStringLiteral("Čitanje baze podgrupa/odjeljenja završeno uspješno!"),
                  QStringLiteral("Čitanje baze podgrupa/odjeljenja  nije uspjelo!"));
}

Outcome CitanjeKasira(App& app) {
    const auto file = askFile(app);
    if (!file) return Outcome::Cancelled;
    CodeListLoop loop;
    loop.first = 1;
    // Operators 1 to 20.
    loop.stop = 21;
    loop.recordSize = 128;
    loop.request = [](App& a, int n) { vnt112ReadOperator(a, n); };
    loop.after = [](App& a) { a.clock.delay(100); };
    return finish(app, runCodeListLoop(app, *file, loop), QStringLiteral("Čitanje baze kasira završeno uspješno!"),
                  QStringLiteral("Čitanje baze kasira  nije uspjelo!"));
}

namespace {
// The find-next run: 152 F once (answer not written), then 152 N until the
// device comes back to the run's first customer or `to` records are written.
ReadEnd customerRun(App& app, const QString& fileName, int to) {
    LoopScope scope(app, fileName);
    if (!scope.open()) return ReadEnd::Failed;
    scope.show(0, to);
    app.s.AbortFlag = false;
    // The find-first answer is never written. FirstIBK is cleared after it, so only what the
    // find-next answers leave there can end the run early.
    vnt152FindFirstCustomer(app, 0);
    app.s.vnt.FirstIBK.clear();
    int i = 1;
    int failures = 0;
    try {
        while (i <= to) {
            app.s.AnswerText.clear();
            app.s.CmdDone = false;
            vnt152FindNextCustomer(app);
            // A 20 ms pause follows every find-next.
            app.clock.pause(20);
            // Tested before CmdDone, so the answer that sets this value is not written to the
            // file.
            if (app.s.vnt.FirstIBK == QStringLiteral("FFFFFFFFFFFFF")) {
                scope.show(to, to);
                scope.close();
                return ReadEnd::Complete;
            }
            if (app.s.CmdDone) {
                scope.write(fixedRecord(app.s.AnswerText, 128, app.s.FontCharset));
                // i starts at 1 and counts written records, so it passes `to` after `to` records.
                ++i;
                scope.show(i, to);
                app.ui.processMessages();
                failures = 0;
            } else if (++failures >= kMaxFailures) {
                app.ui.message(kProblems);
                break;
            }
            if (app.s.AbortFlag) break;
        }
        scope.close();
    } catch (const Error& e) {
        app.ui.message(e.text());
        return ReadEnd::Failed;
    }
    if (i > to) return ReadEnd::Complete;
    return app.s.AbortFlag ? ReadEnd::Stopped : ReadEnd::Failed;
}
}  // namespace

Outcome CitanjeKupaca(App& app) {
    const auto file = askFile(app);
    if (!file) return Outcome::Cancelled;
    const auto toText = app.ui.input(kOcitavanje, QStringLiteral("Ocitaj kupce do sifre "), QStringLiteral("1000"));
    if (!toText) return Outcome::Cancelled;
    // At most 1000 customers per run.
    const auto to = numberIn(*toText, 1, 1000);
    if (!to) {
        app.ui.message(QStringLiteral("Pogresna sifra krajnjeg kupca!"));
        return Outcome::Failed;
    }
    return finish(app, customerRun(app, *file, int(*to)), QStringLiteral("Čitanje baze kupaca završeno uspješno!"),
                  QStringLiteral("Čitanje baze kupaca  nije uspjelo!"));
}

}  // namespace kovra
