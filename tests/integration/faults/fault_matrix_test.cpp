// The long runs of both families on a bad line: kovra-cli against kovra-emu
// over a pseudo-terminal, one case per family, line fault and run. Whatever
// the line does, a run must end, must not call itself done while data is
// missing, must mark as confirmed exactly what the device holds, and must
// leave every local row and every table file as sound as it found them.
//
// KOVRA_FAULT_ARTICLES sets how many articles and customers a case carries
// (20 by default, so that the whole matrix stays short in CI; 300 is a real
// register's load). KOVRA_FAULT_SHOW prints what each run showed.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <cmath>
#include <csignal>
#include <cstdio>

#include "integration/cli/cli_run.h"
#include "support/scripted_ui.h"
#include "tables/columns.h"
#include "tables/store_row.h"
#include "tables/table_def.h"
#include "tables/tables.h"

namespace kovra::test {
namespace {

using namespace Qt::StringLiterals;

constexpr int kExitDone = 0;
constexpr int kExitFailed = 4;
// Blocks of the VNT fiscal memory a case copies (32 bytes each).
constexpr int kVntMemoryBlocks = 40;

int itemCount() {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("KOVRA_FAULT_ARTICLES", &ok);
    return ok && n >= 4 && n <= 9000 ? n : 20;
}

enum class Run { WriteArticles, ReadArticles, WriteCustomers, ReadCustomers, ReadFiscalMemory };
enum class Expect { Done, Failed, Either };

struct Case {
    const char* family;  // --family
    const char* fault;   // the case's name for the fault
    QString spec;        // --faults; "%1" stands for the run's command
    Expect expect;
    bool kill;           // the device process is killed once the run is under way
    Run run;
};

bool fav(const Case& c) { return qstrcmp(c.family, "fav") == 0; }

// The command each run repeats: the one a NAK, a mute or the kill aims at.
int runCommand(const Case& c) {
    switch (c.run) {
    case Run::WriteArticles: return fav(c) ? 116 : 107;
    case Run::ReadArticles: return fav(c) ? 115 : 107;
    case Run::WriteCustomers: return fav(c) ? 126 : 152;
    case Run::ReadCustomers: return fav(c) ? 125 : 152;
    case Run::ReadFiscalMemory: return fav(c) ? 127 : 160;
    }
    return 0;
}

const char* runName(Run r) {
    switch (r) {
    case Run::WriteArticles: return "WriteArticles";
    case Run::ReadArticles: return "ReadArticles";
    case Run::WriteCustomers: return "WriteCustomers";
    case Run::ReadCustomers: return "ReadCustomers";
    case Run::ReadFiscalMemory: return "ReadFiscalMemory";
    }
    return "";
}

// The line faults. A fault the line recovers from must end in done; a fault
// that refuses every request of the run's command, or a device that dies,
// must end in failed; dropped and damaged answers may go either way, and
// the tables decide. The FAV device has no SYN byte, and no NAK either: its
// nearest is a device that never answers the run's command ("mute").
QList<Case> faultsOf(const char* family) {
    const bool isFav = qstrcmp(family, "fav") == 0;
    QList<Case> out{
        {family, "noise", QStringLiteral("noise=12,seed=7"), Expect::Done, false, {}},
        {family, "split", QStringLiteral("split=3"), Expect::Done, false, {}},
        {family, "drop", QStringLiteral("drop=1/10"), Expect::Either, false, {}},
        {family, "badsum", QStringLiteral("badsum=1/20"), Expect::Either, false, {}},
        // Busy well inside the read window (41 reads of 10 ms), with room
        // for the stalls of a loaded machine; the VNT device sends SYN meanwhile.
        {family, "slow", QStringLiteral("slow=150"), Expect::Done, false, {}},
        // Busy past the read window: each answer comes after the program
        // gave up on it, while it waits for the next one.
        {family, "late", QStringLiteral("slow=700"), Expect::Either, false, {}},
        {family, "kill", QString(), Expect::Failed, true, {}},
    };
    if (isFav) {
        out << Case{family, "mute", QStringLiteral("mute=%1"), Expect::Failed, false, {}};
    } else {
        out << Case{family, "syn", QStringLiteral("syn=6"), Expect::Done, false, {}};
        out << Case{family, "nak", QStringLiteral("nak=%1"), Expect::Failed, false, {}};
    }
    return out;
}

// What gtest shows for a case that fails.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.family << ' ' << c.fault << ' ' << runName(c.run) << " --faults " << c.spec.toStdString();
}

QList<Case> allCases() {
    QList<Case> out;
    for (const char* family : {"vnt", "fav"})
        for (Case c : faultsOf(family))
            for (Run r : {Run::WriteArticles, Run::ReadArticles, Run::WriteCustomers, Run::ReadCustomers,
                          Run::ReadFiscalMemory}) {
                c.run = r;
                out << c;
            }
    return out;
}

// --- the tables as text -------------------------------------------------------

// Every row of a table by its number, every column as text.
using Snapshot = QMap<int, QStringList>;

QString cellText(const FieldDef& field, const Cell& c) {
    return field.type == FieldType::String ? c.str : QString::number(c.num, 'f', 4);
}

Snapshot snapshot(const Table& t, const QString& numberField) {
    Snapshot out;
    const int number = t.fieldIndex(numberField);
    for (const Row* r : t.allRows()) {
        QStringList cells;
        for (int i = 0; i < int(t.def().fields.size()); ++i) cells << cellText(t.def().fields[i], (*r)[size_t(i)]);
        out.insert(int((*r)[size_t(number)].num), cells);
    }
    return out;
}

// The row without the column the run owns.
QStringList without(QStringList cells, int column) {
    if (column >= 0 && column < cells.size()) cells[column] = QStringLiteral("*");
    return cells;
}

QString digits(QString s) {
    s = s.trimmed();
    while (s.startsWith(u'0')) s.remove(0, 1);
    return s;
}

QString taxLetter(int index) { return index >= 0 && index < 4 ? QString(QStringLiteral("AEJK")[index]) : QString(); }

// --- one case ----------------------------------------------------------------

struct FaultHome : Home {
    const Case& c;
    const int n = itemCount();
    QString state = folder.file(QStringLiteral("device.json"));
    QString trace = folder.file(QStringLiteral("trace.txt"));
    Snapshot articlesBefore, customersBefore;

    explicit FaultHome(const Case& cs) : c(cs) {
        // An unanswered request waits 41 reads of this.
        set("F_REC_TIMEOUT", "10");
        if (fav(c)) useFavRegister();
        seedTables([this](Tables& db) {
            seedArticles(db);
            seedCustomers(db);
        });
        writeState();
        articlesBefore = articles();
        customersBefore = customers();
    }

    // The articles the run writes, or the stale local copies a read settles:
    // every one confirmed before, the one the device lacks included, and the
    // read's second article missing locally.
    void seedArticles(Tables& db) {
        const bool read = c.run == Run::ReadArticles;
        for (int k = 1; k <= n + (read ? 1 : 0); ++k) {
            if (read && k == 2) continue;
            storeRow(db.f_roba, db.FID_ROBA, f_roba::F_SIFRA_ROBE, k, [&](Table& t) {
                t.setString(f_roba::F_NAZIV_ROBE, (read ? QStringLiteral("Staro %1") : QStringLiteral("Artikl %1")).arg(k));
                t.setString(f_roba::F_BAR_CODE, QStringLiteral("387%1").arg(k, 10, 10, QChar(u'0')));
                t.setFloat(f_roba::F_SIFRA_GRUPA, 1 + k % 8);
                t.setFloat(f_roba::F_SIFRA_POR_STOPE, k % 4);
                t.setFloat(f_roba::F_CIJENA_ROBE, k + 0.25);
                t.setInteger(f_roba::F_NW, 0);
            });
        }
    }

    // The customers the run writes, or for a read their stale local copies
    // (the one the device lacks included, the second one missing locally).
    void seedCustomers(Tables& db) {
        const bool read = c.run == Run::ReadCustomers;
        for (int k = 1; k <= n + (read ? 1 : 0); ++k) {
            if (read && k == 2) continue;
            storeRow(db.f_kupci, db.FID_KUPACA, f_kupci::F_SIFRA_KUPCA, k, [&](Table& t) {
                t.setString(f_kupci::F_NAZIV_KUPCA, (read ? QStringLiteral("Stari %1") : QStringLiteral("Kupac %1")).arg(k));
                t.setString(f_kupci::F_ADR_A_KUPCA, QStringLiteral("Ulica %1").arg(k));
                t.setString(f_kupci::F_ADR_B_KUPCA, QStringLiteral("Grad %1").arg(k));
                t.setString(f_kupci::F_ADR_C_KUPCA, QStringLiteral("Tel %1").arg(k));
                t.setString(f_kupci::F_IBO_KUPCA, QStringLiteral("42%1").arg(k, 11, 10, QChar(u'0')));
            });
        }
    }

    // The device's customers for a read, in its own order: 1..n.
    QJsonArray deviceCustomers() const {
        QJsonArray out;
        for (int k = 1; k <= n; ++k) {
            QJsonObject o{{u"ibk"_s, QStringLiteral("42%1").arg(k, 11, 10, QChar(u'0'))},
                          {u"name"_s, QStringLiteral("Kupac %1").arg(k)}};
            const QStringList lines{QStringLiteral("Put %1").arg(k), QStringLiteral("Mjesto %1").arg(k),
                                    QStringLiteral("Broj %1").arg(k)};
            for (int i = 0; i < 3; ++i)
                o.insert((fav(c) ? QStringLiteral("line%1") : QStringLiteral("address%1")).arg(i + 1), lines[i]);
            if (fav(c)) o.insert(u"number"_s, k);
            out.append(o);
        }
        return out;
    }

    // The device's articles for a read: 1..n, each different from its stale
    // local copy.
    QJsonArray deviceArticles() const {
        QJsonArray out;
        for (int k = 1; k <= n; ++k) {
            const QString name = QStringLiteral("Roba %1").arg(k);
            const QString barcode = QStringLiteral("387%1").arg(k + 500, 10, 10, QChar(u'0'));
            const int group = 1 + (k + 1) % 8, tax = (k + 1) % 4, cents = 200 * k + 50;
            if (fav(c))
                out.append(QJsonObject{{u"number"_s, k}, {u"name"_s, name}, {u"barcode"_s, u'0' + barcode},
                                       {u"tax"_s, tax}, {u"department"_s, group}, {u"price"_s, cents}});
            else
                out.append(QJsonObject{{u"number"_s, k}, {u"name"_s, name}, {u"barcode"_s, barcode},
                                       {u"group"_s, group}, {u"tax"_s, taxLetter(tax)}, {u"priceCents"_s, cents}});
        }
        return out;
    }

    // The fiscal-memory runs take the device's sample contents (the file is
    // written by the device itself); the others start from no customers and
    // either no articles or the read's articles.
    void writeState() {
        if (c.run == Run::ReadFiscalMemory) return;
        QJsonObject o{{u"articles"_s, c.run == Run::ReadArticles ? deviceArticles() : QJsonArray()},
                      {u"customers"_s, c.run == Run::ReadCustomers ? deviceCustomers() : QJsonArray()}};
        if (fav(c)) o.insert(u"ibsa"_s, QString::fromLatin1(kIbsa));
        QFile f(state);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(o).toJson());
    }

    QStringList deviceArgs(const QString& faults) const {
        QStringList a{QStringLiteral("--family"), QString::fromLatin1(c.family), QStringLiteral("--link"),
                      folder.file(QStringLiteral("ports/com1")), QStringLiteral("--state"), state,
                      QStringLiteral("--trace"), trace};
        if (!faults.isEmpty()) a << QStringLiteral("--faults") << faults;
        return a;
    }
    void start(EmuProcess& device, const QString& faults) {
        ASSERT_FALSE(device.start(deviceArgs(faults)).isEmpty()) << device.errors().toStdString();
    }

    QStringList cliArgs(const QStringList& answers, const QString& path) const {
        QStringList a{QStringLiteral("--login"), credentials(QStringLiteral("SERVIS1"))};
        for (const QString& answer : answers) a << QStringLiteral("--answer") << answer;
        return a << QStringLiteral("run") << path;
    }

    // The run's entry and the answers to its dialogs. The FAV articles are
    // read through the range button: "Ocitaj sve" walks all 11999 places
    // with a pause after each, minutes on any line.
    QStringList runArgs(const QString& output) const {
        switch (c.run) {
        case Run::WriteArticles: return cliArgs({}, QStringLiteral("Robe - Atrikli/Upisi sve"));
        case Run::ReadArticles:
            if (fav(c))
                return cliArgs({QStringLiteral("1"), QString::number(n + 1)}, QStringLiteral("Robe - Atrikli/Ocitaj robu od-do"));
            return cliArgs({}, QStringLiteral("Robe - Atrikli/Ocitaj sve"));
        case Run::WriteCustomers: return cliArgs({}, QStringLiteral("VP Klijenti - Kupci/Upisi sve"));
        case Run::ReadCustomers: {
            // The VNT device gives its customers from the first: only the
            // upper bound is asked.
            QStringList answers{QString::number(n + 1)};
            if (fav(c)) answers.prepend(QStringLiteral("1"));
            return cliArgs(answers, QStringLiteral("VP Klijenti - Kupci/Ocitaj od  do"));
        }
        case Run::ReadFiscalMemory:
            if (fav(c))  // up to the first empty record
                return cliArgs({output, QStringLiteral("0")}, QStringLiteral("Fiskalne Funkcije/CITANJE FISKALNE MEM."));
            return cliArgs({output, QStringLiteral("0"), QString::number(32 * kVntMemoryBlocks)},
                           QStringLiteral("Fiskalne Funkcije/CITANJE FISKALNE MEM."));
        }
        return {};
    }

    // How many requests of `command` the device has received so far.
    int requestsSeen(int command) const {
        QFile f(trace);
        if (!f.open(QIODevice::ReadOnly)) return 0;
        int count = 0;
        for (const QByteArray& line : f.readAll().split('\n')) {
            const int at = line.indexOf(" RX ");
            if (at < 0) continue;
            const QByteArray frame = QByteArray::fromHex(line.mid(at + 4).trimmed().replace(' ', ""));
            const int place = fav(c) ? 7 : 3;
            if (frame.size() > place && quint8(frame[place]) == command) ++count;
        }
        return count;
    }

    // A killed device leaves its link behind, and the terminal's number goes
    // to the next terminal opened on this machine: the program would then
    // talk to another test's device, and a link left dangling sends it to
    // /dev/ttyS0. The link is first turned (in one rename, so the program
    // never finds no link at all) to a plain file, which no port opens.
    void unplug() {
        const QString link = folder.file(QStringLiteral("ports/com1"));
        const QString next = link + QStringLiteral(".gone");
        folder.write(QStringLiteral("ports/unplugged"), {});
        ASSERT_TRUE(QFile::link(folder.file(QStringLiteral("ports/unplugged")), next));
        ASSERT_EQ(::rename(next.toLocal8Bit().constData(), link.toLocal8Bit().constData()), 0);
    }

    // Runs kovra-cli; with `kill`, the device process is killed with SIGKILL
    // after it has taken a few of the run's requests. An exit code of -1 is
    // a run that did not end within `boundMs`.
    CliRun runWith(EmuProcess& device, const QStringList& args, bool kill, int boundMs, bool* killed = nullptr) {
        if (!kill) return run(args, boundMs);
        return run(args, boundMs, [&] {
            if (!kill || requestsSeen(runCommand(c)) < 4) return;
            unplug();
            device.stop(SIGKILL);
            if (killed) *killed = true;
            kill = false;
        });
    }

    // --- what the files hold afterwards

    bool tablesLoad() {
        ScriptedUi ui;
        Tables db{settings};
        const bool ok = db.OtvoriBazuPodataka(folder.path(), ui);
        if (ok) db.closeAll();
        return ok;
    }
    Snapshot articles() {
        ScriptedUi ui;
        Tables db{settings};
        if (!db.OtvoriBazuPodataka(folder.path(), ui)) return {};
        return snapshot(db.f_roba, f_roba::F_SIFRA_ROBE);
    }
    Snapshot customers() {
        ScriptedUi ui;
        Tables db{settings};
        if (!db.OtvoriBazuPodataka(folder.path(), ui)) return {};
        return snapshot(db.f_kupci, f_kupci::F_SIFRA_KUPCA);
    }
    QJsonObject deviceState() const {
        QFile f(state);
        return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
    }

    // The articles the device holds, as "number|name|barcode|group|tax|cents".
    QMap<int, QString> deviceArticleTexts() const {
        QMap<int, QString> out;
        for (const QJsonValue& v : deviceState().value(u"articles").toArray()) {
            const QJsonObject o = v.toObject();
            const int number = o.value(u"number").toInt();
            QString barcode = o.value(u"barcode").toString();
            int group, tax;
            qint64 cents;
            if (fav(c)) {
                group = o.value(u"department").toInt();
                tax = o.value(u"tax").toInt();
                cents = qint64(o.value(u"price").toDouble());
            } else {
                group = o.value(u"group").toInt();
                tax = int(QStringLiteral("AEJK").indexOf(o.value(u"tax").toString()));
                cents = qint64(o.value(u"priceCents").toDouble());
            }
            out.insert(number, QStringList{QString::number(number), o.value(u"name").toString().trimmed(),
                                           digits(barcode), QString::number(group), QString::number(tax),
                                           QString::number(cents)}
                                   .join(u'|'));
        }
        return out;
    }
    QString articleText(const QStringList& cells) const {
        const TableDef& d = articlesDef();
        const auto cell = [&](const QString& f) { return cells.value(d.fieldIndex(f)); };
        return QStringList{QString::number(int(cell(f_roba::F_SIFRA_ROBE).toDouble())), cell(f_roba::F_NAZIV_ROBE).trimmed(),
                           digits(cell(f_roba::F_BAR_CODE)), QString::number(int(cell(f_roba::F_SIFRA_GRUPA).toDouble())),
                           QString::number(int(cell(f_roba::F_SIFRA_POR_STOPE).toDouble())),
                           QString::number(qint64(std::llround(cell(f_roba::F_CIJENA_ROBE).toDouble() * 100)))}
            .join(u'|');
    }
    static const TableDef& articlesDef() { return robaDef(); }
    bool confirmed(const QStringList& cells) const {
        return cells.value(articlesDef().fieldIndex(f_roba::F_NW)).toDouble() == 0;
    }

    // The customers the device holds, by IBK, as the table's columns give them.
    QMap<QString, QString> deviceCustomerTexts() const {
        QMap<QString, QString> out;
        for (const QJsonValue& v : deviceState().value(u"customers").toArray()) {
            const QJsonObject o = v.toObject();
            const QString ibk = o.value(u"ibk").toString().trimmed();
            QStringList cells{ibk, o.value(u"name").toString().trimmed()};
            const QStringList lines = fav(c) ? QStringList{u"line1"_s, u"line2"_s, u"line3"_s}
                                             : QStringList{u"address1"_s, u"address2"_s, u"address3"_s};
            for (const QString& key : lines) cells << o.value(key).toString().trimmed();
            if (fav(c)) cells.prepend(QString::number(o.value(u"number").toInt()));
            out.insert(ibk, cells.join(u'|'));
        }
        return out;
    }
    QString customerText(const QStringList& cells) const {
        const TableDef& d = kupciDef();
        const auto cell = [&](const QString& f) { return cells.value(d.fieldIndex(f)).trimmed(); };
        QStringList out{cell(f_kupci::F_IBO_KUPCA), cell(f_kupci::F_NAZIV_KUPCA), cell(f_kupci::F_ADR_A_KUPCA),
                        cell(f_kupci::F_ADR_B_KUPCA), cell(f_kupci::F_ADR_C_KUPCA)};
        if (fav(c)) out.prepend(QString::number(int(cell(f_kupci::F_SIFRA_KUPCA).toDouble())));
        return out.join(u'|');
    }
};

std::string show(const CliRun& r) { return (r.lines.join(u'\n') + u'\n' + r.errors).toStdString(); }

// --- the checks of each run ---------------------------------------------------

// Returns whether the device ended up with everything the run was to write.
bool checkArticleWrite(FaultHome& h) {
    const Snapshot after = h.articles();
    const int nw = FaultHome::articlesDef().fieldIndex(f_roba::F_NW);
    // Every row is still there with the user's values; only the flag moved.
    EXPECT_EQ(after.keys(), h.articlesBefore.keys());
    for (auto it = h.articlesBefore.cbegin(); it != h.articlesBefore.cend(); ++it)
        EXPECT_EQ(without(after.value(it.key()), nw), without(it.value(), nw)) << it.key();
    // Confirmed exactly where the device holds the row as it stands.
    const QMap<int, QString> held = h.deviceArticleTexts();
    QList<int> confirmedButNotHeld;
    bool complete = true;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const bool holds = held.value(it.key()) == h.articleText(it.value());
        if (h.confirmed(it.value()) && !holds) confirmedButNotHeld << it.key();
        complete = complete && holds && h.confirmed(it.value());
    }
    EXPECT_EQ(confirmedButNotHeld, QList<int>{});
    EXPECT_EQ(h.customers(), h.customersBefore);
    return complete;
}

bool checkArticleRead(FaultHome& h) {
    const Snapshot after = h.articles();
    const int nw = FaultHome::articlesDef().fieldIndex(f_roba::F_NW);
    const QMap<int, QString> held = h.deviceArticleTexts();
    QStringList wrong;
    bool complete = true;
    for (int k : held.keys()) complete = complete && after.contains(k) && h.confirmed(after.value(k));
    for (auto it = h.articlesBefore.cbegin(); it != h.articlesBefore.cend(); ++it) {
        // A local row goes only when the device said it has no such article.
        if (!after.contains(it.key()) && held.contains(it.key())) wrong << QStringLiteral("lost %1").arg(it.key());
    }
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const int k = it.key();
        if (h.confirmed(it.value())) {
            // Confirmed: the device's article, field by field.
            if (held.value(k) != h.articleText(it.value())) wrong << QStringLiteral("confirmed %1 differs").arg(k);
        } else if (!h.articlesBefore.contains(k) ||
                   without(it.value(), nw) != without(h.articlesBefore.value(k), nw)) {
            // Unconfirmed: the local row as it was.
            wrong << QStringLiteral("unconfirmed %1 changed").arg(k);
        }
        complete = complete && held.contains(k);
    }
    EXPECT_EQ(wrong, QStringList{});
    EXPECT_EQ(h.customers(), h.customersBefore);
    return complete;
}

bool checkCustomerWrite(FaultHome& h) {
    const Snapshot after = h.customers();
    EXPECT_EQ(after, h.customersBefore);
    EXPECT_EQ(h.articles(), h.articlesBefore);
    const QMap<QString, QString> held = h.deviceCustomerTexts();
    bool complete = true;
    const int ibk = kupciDef().fieldIndex(f_kupci::F_IBO_KUPCA);
    for (const QStringList& row : after) complete = complete && held.value(row.value(ibk).trimmed()) == h.customerText(row);
    return complete;
}

// Every local customer is the device's own or as it was; one goes only
// when the device does not hold it.
bool checkCustomerRead(FaultHome& h) {
    const Snapshot after = h.customers();
    const QMap<QString, QString> held = h.deviceCustomerTexts();
    const int ibk = kupciDef().fieldIndex(f_kupci::F_IBO_KUPCA);
    QStringList wrong;
    QSet<QString> present;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const QString key = it.value().value(ibk).trimmed();
        present.insert(key);
        if (held.value(key) != h.customerText(it.value()) && it.value() != h.customersBefore.value(it.key()))
            wrong << QStringLiteral("%1 is neither the device's nor the old row").arg(it.key());
    }
    for (auto it = h.customersBefore.cbegin(); it != h.customersBefore.cend(); ++it)
        if (!after.contains(it.key()) && held.contains(it.value().value(ibk).trimmed()))
            wrong << QStringLiteral("lost %1").arg(it.key());
    EXPECT_EQ(wrong, QStringList{});
    EXPECT_EQ(h.articles(), h.articlesBefore);
    bool complete = after.size() == held.size();
    for (const QStringList& row : after) complete = complete && held.value(row.value(ibk).trimmed()) == h.customerText(row);
    return complete;
}

// The fiscal memory is read once more on a sound line: a run that says
// done gave exactly that, one that failed gave a beginning of it.
bool checkFiscalMemoryRead(FaultHome& h, const QString& output) {
    const auto copies = [&](const QString& tag) {
        QStringList files{output};
        if (!fav(h.c)) files << h.folder.file(QStringLiteral("dy.bin"));
        QList<QByteArray> out;
        for (const QString& f : files) {
            QFile file(f);
            out << (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
            if (!tag.isEmpty()) QFile::rename(f, f + tag);
        }
        return out;
    };
    const QList<QByteArray> got = copies(QStringLiteral(".faulty"));
    EmuProcess sound;
    h.start(sound, {});
    const CliRun reference = h.run(h.runArgs(output), 60000);
    EXPECT_EQ(reference.exitCode, kExitDone) << show(reference);
    const QList<QByteArray> expected = copies({});
    EXPECT_FALSE(expected.first().isEmpty());
    // The copy of the memory itself (the FAV text, the VNT binary copy) never
    // holds anything the device did not send.
    const QByteArray& copy = got.last();
    EXPECT_TRUE(expected.last().startsWith(copy))
        << "the copy is no beginning of the memory\n" << copy.left(600).toStdString() << "\n---\n"
        << expected.last().left(600).toStdString();
    EXPECT_EQ(h.articles(), h.articlesBefore);
    EXPECT_EQ(h.customers(), h.customersBefore);
    return got == expected;
}

class FaultMatrix : public ::testing::TestWithParam<Case> {};

TEST_P(FaultMatrix, RunEndsAndReportsWhatTheDeviceHolds) {
    const Case& c = GetParam();
    FaultHome h(c);
    EmuProcess device;
    h.start(device, c.spec.contains(u'%') ? c.spec.arg(runCommand(c)) : c.spec);
    const QString output = h.folder.file(QStringLiteral("fm.txt"));

    bool killed = false;
    // Generous: the slowest case (every request of a run unanswered) takes
    // about half a second per request.
    const CliRun r = h.runWith(device, h.runArgs(output), c.kill, 60000 + 2000 * h.n, &killed);
    ASSERT_NE(r.exitCode, -1) << "the run did not end\n" << show(r);
    if (c.kill) {
        EXPECT_TRUE(killed) << "the run ended before the device was killed";
        device.waitExit();
    } else {
        device.stop();
    }
    EXPECT_TRUE(r.exitCode == kExitDone || r.exitCode == kExitFailed) << show(r);
    if (qEnvironmentVariableIsSet("KOVRA_FAULT_SHOW")) std::fprintf(stderr, "%s\n", show(r).c_str());

    bool complete = false;
    switch (c.run) {
    case Run::WriteArticles: complete = checkArticleWrite(h); break;
    case Run::ReadArticles: complete = checkArticleRead(h); break;
    case Run::WriteCustomers: complete = checkCustomerWrite(h); break;
    case Run::ReadCustomers: complete = checkCustomerRead(h); break;
    case Run::ReadFiscalMemory: complete = checkFiscalMemoryRead(h, output); break;
    }
    // Never done with data missing.
    if (r.exitCode == kExitDone) {
        EXPECT_TRUE(complete) << "done, but the data is not complete\n" << show(r);
    }
    if (c.expect == Expect::Done) {
        EXPECT_EQ(r.exitCode, kExitDone) << show(r);
    } else if (c.expect == Expect::Failed) {
        EXPECT_EQ(r.exitCode, kExitFailed) << show(r);
    }
    EXPECT_TRUE(h.tablesLoad());
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return std::string(info.param.family) + '_' + info.param.fault + '_' + runName(info.param.run);
}

INSTANTIATE_TEST_SUITE_P(Line, FaultMatrix, ::testing::ValuesIn(allCases()), caseName);

}  // namespace
}  // namespace kovra::test
