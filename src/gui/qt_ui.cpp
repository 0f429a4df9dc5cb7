/*
 * Implements the Ui port on Qt widgets. Each box, dialog, balloon and printout first goes through
 * autoAnswered, which records its kind and text in shown_ and, when a test hook is set, takes the
 * hook's answer instead of showing anything. Real boxes go through showBox with the program title,
 * and PlainCursor swaps a running step's busy cursor for an arrow while the user must act. Memos,
 * bar, logo and check boxes are written to the widgets given to attach(), and a null widget is
 * skipped. Forms, live dialogs, the wait window and the stop button go to presenters and sinks set
 * from outside.
 */
#include "gui/qt_ui.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QPixmap>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QSystemTrayIcon>
#include <QTextBlock>
#include <QTextCursor>

#include "gui/desktop_notice.h"
#include "gui/print_preview.h"

namespace kovra {

namespace {

// A function-local static, so one title is shared by every QtUi and exists before any is built; it
// is empty until set.
QString& titleStore() {
    static QString title;
    return title;
}

// A box asked while a step runs shows the normal pointer, not the step's
// wait cursor: the user is expected to act on it.
struct PlainCursor {
    // Records whether this object pushed a cursor, so the destructor pops only its own.
    bool pushed = false;
    PlainCursor() {
        // Only when an override cursor is already active; otherwise the cursor is left alone.
        if (QApplication::overrideCursor()) {
            // Override cursors stack, so the later restore brings the step's cursor back.
            QApplication::setOverrideCursor(Qt::ArrowCursor);
            pushed = true;
        }
    }
    ~PlainCursor() {
        if (pushed) QApplication::restoreOverrideCursor();
    }
    // A copy would restore the cursor a second time.
    PlainCursor(const PlainCursor&) = delete;
    PlainCursor& operator=(const PlainCursor&) = delete;
};

QMessageBox::StandardButton showBox(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                    QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton preset) {
    const PlainCursor cursor;
    QMessageBox box(icon, QtUi::applicationTitle(), text, buttons, parent);
    box.setObjectName(QStringLiteral("KovraMessageBox"));
    // NoButton leaves Qt's own choice of default button.
    if (preset != QMessageBox::NoButton) box.setDefaultButton(preset);
    // exec() returns the clicked standard button's value.
    return QMessageBox::StandardButton(box.exec());
}

}  // namespace

void QtUi::setApplicationTitle(const QString& title) { titleStore() = title; }

QString QtUi::applicationTitle() {
    // With no title set, Qt's application name is used.
    return titleStore().isEmpty() ? QCoreApplication::applicationName() : titleStore();
}

QtUi::QtUi() = default;
QtUi::~QtUi() = default;

void QtUi::attach(const Widgets& widgets) { w_ = widgets; }

void QtUi::setSplashProgress(QProgressBar* bar) { splashBar_ = bar; }

QWidget* QtUi::parent() const { return w_.parent; }

QStringList QtUi::shownTexts(Box box) const {
    QStringList out;
    for (const Shown& s : shown_)
        if (s.box == box) out << s.text;
    return out;
}

// Records first, so shown_ lists every box whether or not a hook is set; nullopt tells the caller
// to show the real box.
std::optional<QtUi::Answer> QtUi::autoAnswered(Box box, const QString& text) {
    shown_.append({box, text});
    if (!autoAnswer_) return std::nullopt;
    return autoAnswer_(box, text);
}

void QtUi::message(const QString& text) {
    if (autoAnswered(Box::Message, text)) return;
    // The plain box: text and OK, no icon.
    showBox(parent(), QMessageBox::NoIcon, text, QMessageBox::Ok, QMessageBox::NoButton);
}

void QtUi::errorMessage(const QString& text) {
    if (autoAnswered(Box::Message, text)) return;
    showBox(parent(), QMessageBox::Warning, text, QMessageBox::Ok, QMessageBox::NoButton);
}

void QtUi::information(const QString& text) {
    if (autoAnswered(Box::Information, text)) return;
    showBox(parent(), QMessageBox::Information, text, QMessageBox::Ok, QMessageBox::NoButton);
}

bool QtUi::confirm(const QString& text, bool warning) {
    // A hook's yes decides; otherwise No is the default button, so Enter answers No.
    if (const auto a = autoAnswered(Box::Confirm, text)) return a->yes;
    return showBox(parent(), warning ? QMessageBox::Warning : QMessageBox::Question, text,
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

std::optional<QString> QtUi::input(const QString& caption, const QString& prompt,
                                   const QString& proposed) {
    // The hook sees the three strings joined by '|', e.g. "Caption|Prompt|old"; its nullopt text
    // means Cancel.
    if (const auto a = autoAnswered(Box::Input, caption + u'|' + prompt + u'|' + proposed))
        return a->text;
    const PlainCursor cursor;
    bool ok = false;
    const QString text =
        QInputDialog::getText(parent(), caption, prompt, QLineEdit::Normal, proposed, &ok);
    // Cancel gives nullopt; an accepted empty text comes back as an empty string.
    if (!ok) return std::nullopt;
    return text;
}

QString QtUi::qtFileFilter(const QString& filter) {
    if (!filter.contains(u'|')) return filter;
    const QStringList parts = filter.split(u'|');
    QStringList out;
    // Pairs are description then patterns; with an odd count the last description has no patterns
    // and is dropped. Example "Text|*.TXT|All|*.*" gives "Text (*.TXT *.txt);;All (*.*)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(u';', Qt::SkipEmptyParts)) {
            // The upper and lower variants are added only when new: "*.Txt" gives "*.Txt *.txt
            // *.TXT", "*.*" stays one pattern.
            for (const QString& variant : {p.trimmed(), p.trimmed().toLower(), p.trimmed().toUpper()})
                if (!patterns.contains(variant)) patterns << variant;
        }
        out << parts[i].trimmed() + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return out.join(QStringLiteral(";;"));
}

void QtUi::showLiveDialog(LiveDialog& dialog) {
    if (!liveDialogPresenter_) return;
    const PlainCursor cursor;
    liveDialogPresenter_(dialog);
}

bool QtUi::showForm(Form& form) {
    if (!formPresenter_) return false;
    const PlainCursor cursor;
    return formPresenter_(form);
}

std::optional<QString> QtUi::saveFile(const QString& filter, const QString& proposed) {
    if (const auto a = autoAnswered(Box::SaveFile, filter + u'|' + proposed)) return a->text;
    const PlainCursor cursor;
    const QString path = QFileDialog::getSaveFileName(parent(), applicationTitle(), proposed, qtFileFilter(filter));
    // Qt's dialog returns an empty path on Cancel.
    if (path.isEmpty()) return std::nullopt;
    return path;
}

std::optional<QString> QtUi::openFile(const QString& filter, const QString& folder) {
    if (const auto a = autoAnswered(Box::OpenFile, filter + u'|' + folder)) return a->text;
    const PlainCursor cursor;
    const QString path = QFileDialog::getOpenFileName(parent(), applicationTitle(), folder, qtFileFilter(filter));
    if (path.isEmpty()) return std::nullopt;
    return path;
}

std::optional<QString> QtUi::chooseFolder(const QString& caption, const QString& start) {
    if (const auto a = autoAnswered(Box::ChooseFolder, caption + u'|' + start)) return a->text;
    const PlainCursor cursor;
    const QString path = QFileDialog::getExistingDirectory(parent(), caption, start);
    if (path.isEmpty()) return std::nullopt;
    return path;
}

void QtUi::appendToMemo(QPlainTextEdit* memo, const QString& text) {
    if (!memo) return;
    QString lines = text;
    // CR LF is turned into one LF and a lone CR into LF, so "a\r\nb\rc" becomes three lines and
    // not five.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(u'\r', u'\n');
    QTextCursor c(memo->document());
    // Text always goes at the end, wherever the user's cursor stands.
    c.movePosition(QTextCursor::End);
    // A memo that was emptied takes its first text on its first line; one
    // that holds lines (the empty line it starts with included) gets a new one.
    if (memo->property("kovraEmptied").toBool()) {
        memo->setProperty("kovraEmptied", false);
    } else {
        c.insertBlock();
    }
    c.insertText(lines);
    // Scrolls to the bottom so the newest line is in view.
    memo->verticalScrollBar()->setValue(memo->verticalScrollBar()->maximum());
}

void QtUi::memo1(const QString& text) { appendToMemo(w_.memo1, text); }
void QtUi::memo2(const QString& text) { appendToMemo(w_.memo2, text); }

void QtUi::clearMemo(QPlainTextEdit* memo) {
    if (!memo) return;
    memo->clear();
    // clear() leaves one empty line; the flag makes the next append write into it instead of after
    // it.
    memo->setProperty("kovraEmptied", true);
}

void QtUi::clearMemo2() { clearMemo(w_.memo2); }

void QtUi::progress(int position, int maximum) {
    // The splash bar wins while set; the QPointer turns null if that bar is deleted, and the
    // window's bar takes over.
    QProgressBar* bar = splashBar_ ? splashBar_.data() : w_.progress;
    if (!bar) return;
    bar->setMaximum(qMax(maximum, 1));
    // The maximum is at least 1, so progress(5, 0) shows a full bar with maximum 1 and value 1;
    // negative positions show 0.
    bar->setValue(qBound(0, position, qMax(maximum, 1)));
}

void QtUi::progressWindow(bool shown, int position, int maximum) {
    if (progressPresenter_) progressPresenter_(shown, position, maximum);
}

void QtUi::balloon(const QString& title, const QString& text) {
    // Recorded as "title|text" before any showing.
    shown_.append({Box::Balloon, title + u'|' + text});
    // The tray is used only when one is given, the system has one and the icon is visible; the
    // message stays up for 10000 ms.
    if (w_.tray && QSystemTrayIcon::isSystemTrayAvailable() && w_.tray->isVisible()) {
        w_.tray->showMessage(title, text, QSystemTrayIcon::Information, 10000);
        return;
    }
    // Many Linux desktops have no tray: the error goes to the desktop's
    // notifications, and stays readable in the status line, where a
    // notification that has faded can still be read.
    if (!autoAnswer_) sendDesktopNotice(applicationTitle(), title, text, 10000);
    if (noticeSink_) noticeSink_(title + QStringLiteral(" ") + text);
}

void QtUi::processMessages() {
    QCoreApplication::processEvents();
    // The hook runs after the pending events have run.
    if (afterProcess_) afterProcess_();
}

void QtUi::stopButton(bool enabled) {
    if (stopButtonSink_) stopButtonSink_(enabled);
}

void QtUi::showLogo(const QByteArray& bmpBytes) {
    if (!w_.image1) return;
    QPixmap picture;
    // Bytes that do not load as a picture leave the current one in place.
    if (!picture.loadFromData(bmpBytes)) return;
    // A logo wider than the box is shown whole, scaled down without blur.
    const QSize box = w_.image1->contentsRect().size();
    // Pictures are only shrunk, keeping their shape: 400x100 into a 200x200 box becomes 200x50.
    if (picture.width() > box.width() || picture.height() > box.height())
        picture = picture.scaled(box, Qt::KeepAspectRatio, Qt::FastTransformation);
    w_.image1->setPixmap(picture);
    // repaint() paints at once rather than waiting for the event loop.
    w_.image1->repaint();
}

void QtUi::showPrintout(const Printout& printout) {
    // With a hook set the preview is skipped; the record holds the list's title.
    if (autoAnswered(Box::Printout, printout.title)) return;
    // Paint and save failures show as a warning box, recorded as a Message.
    showPrintPreview(parent(), printout, [this](const QString& text) { errorMessage(text); });
}

bool QtUi::ticked(const QString& path) const {
    // The two log paths read the window's own check boxes; any other path is looked up among
    // addBox's boxes, and an unknown path or a deleted box reads false.
    if (path == kMemoLogBox) return w_.memoLog && w_.memoLog->isChecked();
    if (path == kPluLogBox) return w_.pluLog && w_.pluLog->isChecked();
    const QPointer<QAbstractButton> box = boxes_.value(path);
    return box && box->isChecked();
}

}  // namespace kovra
