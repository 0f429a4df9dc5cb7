// The Qt Ui port by itself: memo lines, the answer hook and its record,
// presenters, and where progress goes.
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QtTest>

#include "shell/forms.h"
#include "gui/qt_ui.h"

using namespace kovra;

class QtUiTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void memoLines();
    void boxesAreAnsweredAndRecorded();
    void presentersAndProgress();
};

void QtUiTest::memoLines() {
    QPlainTextEdit memo1, memo2;
    memo1.setPlainText(QString());
    memo2.setPlainText(QString());
    QtUi ui;
    // attach fills its seven slots by position; only the second and third, the two memos, are
    // given here, and the rest stay null.
    ui.attach({nullptr, &memo1, &memo2, nullptr, nullptr, nullptr, nullptr});
    // A memo starts with one empty line; a text with CR LF pairs is one
    // addition shown as several lines.
    ui.memo2(QStringLiteral("Funkcija 97-OK"));
    ui.memo2(QStringLiteral("Nema komunikacije sa kasom,\r\nprovjerite IBFM"));
    QCOMPARE(memo2.toPlainText().split(u'\n'),
             (QStringList{QString(), QStringLiteral("Funkcija 97-OK"),
                          QStringLiteral("Nema komunikacije sa kasom,"),
                          QStringLiteral("provjerite IBFM")}));
    // Four blocks: the memo's starting empty line, "Funkcija 97-OK", and the two halves of the
    // text split at its CR LF.
    QCOMPARE(memo2.document()->blockCount(), 4);
    // Emptied, the next text takes the first line.
    ui.clearMemo2();
    ui.memo2(QStringLiteral("prvi"));
    QCOMPARE(memo2.toPlainText(), QStringLiteral("prvi"));
    ui.memo1(QStringLiteral("Saljem funkciju DP_74"));
    // memo1 was never cleared, so its starting empty line stays and the text is added after it as
    // a second line.
    QCOMPARE(memo1.toPlainText(), QStringLiteral("\nSaljem funkciju DP_74"));
}

void QtUiTest::boxesAreAnsweredAndRecorded() {
    QtUi ui;
    QList<QtUi::Box> asked;
    // The hook sees every asking box and records its kind; it says yes only to texts holding "Da
    // li" and gives a text only to Input and SaveFile.
    ui.setAutoAnswer([&](QtUi::Box box, const QString& text) {
        asked << box;
        QtUi::Answer a;
        a.yes = text.contains(QStringLiteral("Da li"));
        if (box == QtUi::Box::Input) a.text = QStringLiteral("12");
        if (box == QtUi::Box::SaveFile) a.text = QStringLiteral("/tmp/f_roba.txt");
        return a;
    });
    ui.message(QStringLiteral("Pogresan unos sifre robe"));
    QVERIFY(ui.confirm(QStringLiteral("Da li zaista zelis"), true));
    // "Obrisati?" has no "Da li", so the hook answers no.
    QVERIFY(!ui.confirm(QStringLiteral("Obrisati?")));
    QCOMPARE(ui.input(QStringLiteral("Ucitavanje iz kase"),
                      QStringLiteral("Unesi od koje sifre robe"), QStringLiteral("1")),
             std::optional<QString>(QStringLiteral("12")));
    QCOMPARE(ui.saveFile(QStringLiteral("*.txt"), QStringLiteral("F_ROBA.txt")),
             std::optional<QString>(QStringLiteral("/tmp/f_roba.txt")));
    // The hook sets no text for OpenFile, so the result is empty.
    QCOMPARE(ui.openFile(QStringLiteral("*.dbf"), QStringLiteral("/tmp")), std::nullopt);
    ui.balloon(QStringLiteral("Greska!!"), QStringLiteral("Greska comm Komunikacije: x"));
    // The balloon does not appear here because it never reaches the hook, yet it is still counted
    // among the seven shown: the six asked boxes plus the balloon.
    QCOMPARE(asked, (QList<QtUi::Box>{QtUi::Box::Message, QtUi::Box::Confirm, QtUi::Box::Confirm,
                                      QtUi::Box::Input, QtUi::Box::SaveFile, QtUi::Box::OpenFile}));
    QCOMPARE(ui.shown().size(), 7);
    // The record joins the input's title, prompt and default with "|".
    QCOMPARE(ui.shownTexts(QtUi::Box::Input),
             QStringList{QStringLiteral("Ucitavanje iz kase|Unesi od koje sifre robe|1")});
    QCOMPARE(ui.shownTexts(QtUi::Box::Balloon),
             QStringList{QStringLiteral("Greska!!|Greska comm Komunikacije: x")});
}

void QtUiTest::presentersAndProgress() {
    QtUi ui;
    Form form = LogonForm::spec().make();
    // With no form presenter set, showForm returns false, as if cancelled.
    QVERIFY(!ui.showForm(form));  // no presenter: cancelled
    ui.setFormPresenter([](Form& f) {
        f.setField(LogonForm::Ime, QStringLiteral("SERVIS1"));
        return true;
    });
    QVERIFY(ui.showForm(form));
    QCOMPARE(form.field(LogonForm::Ime), QStringLiteral("SERVIS1"));

    QList<QList<int>> windowCalls;
    // This call comes before any presenter is set, so it leaves no trace and windowCalls ends with
    // a single entry.
    ui.progressWindow(true, 1, 2);  // nobody to show it: nothing happens
    ui.setProgressPresenter([&](bool shown, int pos, int max) {
        // The bool is stored as 1 or 0 in the int list.
        windowCalls << QList<int>{shown, pos, max};
    });
    ui.progressWindow(true, 3, 10);
    QCOMPARE(windowCalls, (QList<QList<int>>{{1, 3, 10}}));

    QProgressBar windowBar, splashBar;
    QCheckBox memoLog, pluLog;
    ui.attach({nullptr, nullptr, nullptr, &windowBar, &memoLog, &pluLog, nullptr});
    ui.setSplashProgress(&splashBar);
    // While a splash bar is set, progress goes to it; after it is unset, progress reaches the
    // window bar from the fourth attach slot, taking both maximum and value.
    ui.progress(20, 100);
    QCOMPARE(splashBar.value(), 20);
    ui.setSplashProgress(nullptr);
    ui.progress(7, 14);
    QCOMPARE(windowBar.maximum(), 14);
    QCOMPARE(windowBar.value(), 7);
    QVERIFY(!ui.ticked(kMemoLogBox));
    pluLog.setChecked(true);
    QVERIFY(ui.ticked(kPluLogBox));
}

QTEST_MAIN(QtUiTest)
#include "qt_ui_test.moc"
