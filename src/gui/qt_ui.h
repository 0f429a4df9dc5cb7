#pragma once
#include <QAbstractButton>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include "shell/ui.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QSystemTrayIcon;
class QWidget;

namespace kovra {

// The Ui port over Qt widgets: message boxes, the input dialog, the file
// dialogs, the window's memos, bar and check boxes, the tray balloons. The
// window attaches its widgets once it has built them; the entry forms and the
// "MOLIM SACEKAJTE" window come in through presenters.
class QtUi : public Ui {
public:
    // The window's widgets the port writes to and reads. Any may be null.
    struct Widgets {
        QWidget* parent = nullptr;  // owner of the boxes
        QPlainTextEdit* memo1 = nullptr;
        QPlainTextEdit* memo2 = nullptr;
        QProgressBar* progress = nullptr;
        QCheckBox* memoLog = nullptr;
        QCheckBox* pluLog = nullptr;
        QSystemTrayIcon* tray = nullptr;
        QLabel* image1 = nullptr;  // the picture box Image1
    };

    // What a box, dialog or balloon was, for the answer hook and the record.
    enum class Box {
        Message,
        Information,
        Confirm,
        Input,
        SaveFile,
        OpenFile,
        ChooseFolder,
        Balloon,
        Printout  // the print preview; its text is the list's title
    };
    struct Answer {
        bool yes = false;             // Confirm
        std::optional<QString> text;  // Input and the file dialogs; nullopt = Cancel
    };
    struct Shown {
        Box box;
        QString
            text;  // the box's text; for Input "caption|prompt|proposed"; for Balloon "title|text"
    };
    using AutoAnswer = std::function<Answer(Box box, const QString& text)>;
    using FormPresenter = std::function<bool(Form& form)>;
    using LiveDialogPresenter = std::function<void(LiveDialog& dialog)>;
    using ProgressPresenter = std::function<void(bool shown, int position, int maximum)>;
    using KeyboardLabelFactory = std::function<QWidget*(QWidget* parent)>;

    QtUi();
    ~QtUi() override;

    void attach(const Widgets& widgets);

    // The program's title, carried by every message box. It is kept here and
    // not as Qt's application display name, because Qt appends that to every
    // window title, and the dialogs' own captions would then be cut.
    static void setApplicationTitle(const QString& title);
    static QString applicationTitle();
    // A box for an error a step raised: like message(), recorded as a
    // Message, but with a warning icon.
    void errorMessage(const QString& text);
    // Where balloons go on a desktop without a tray, besides a desktop
    // notification when the desktop offers one (the window's status line).
    void setNoticeSink(std::function<void(const QString& text)> sink) {
        noticeSink_ = std::move(sink);
    }
    // While the splash is up its bar takes the progress; null gives it back.
    void setSplashProgress(QProgressBar* bar);

    // The entry forms (TF_Logon, the code-list forms, ...): unset, every form
    // counts as cancelled.
    void setFormPresenter(FormPresenter presenter) { formPresenter_ = std::move(presenter); }
    // The import dialogs: unset, a live dialog closes at once.
    void setLiveDialogPresenter(LiveDialogPresenter presenter) { liveDialogPresenter_ = std::move(presenter); }
    // The "MOLIM SACEKAJTE" window: unset, nothing is shown.
    void setProgressPresenter(ProgressPresenter presenter) {
        progressPresenter_ = std::move(presenter);
    }
    // Makes a keyboard-language indicator for an entry form (set by the window).
    void setKeyboardLabelFactory(KeyboardLabelFactory factory) {
        keyboardLabelFactory_ = std::move(factory);
    }
    KeyboardLabelFactory keyboardLabelFactory() const { return keyboardLabelFactory_; }
    // Called by processMessages() after the events ran (the window refreshes
    // its grids there when a procedure changed a table).
    void setAfterProcessMessages(std::function<void()> hook) { afterProcess_ = std::move(hook); }
    // Where stopButton() goes: the window's "Prekid upisa" (through its
    // runner, which keeps it off outside a run). Unset, it is ignored.
    void setStopButtonSink(std::function<void(bool enabled)> sink) { stopButtonSink_ = std::move(sink); }

    // Test seam: when set, no box or dialog is shown; the hook answers it.
    // Every box, dialog and balloon is recorded in order either way.
    void setAutoAnswer(AutoAnswer answer) { autoAnswer_ = std::move(answer); }
    const QList<Shown>& shown() const { return shown_; }
    QStringList shownTexts(Box box) const;
    void clearShown() { shown_.clear(); }

    // Ui
    void message(const QString& text) override;
    void information(const QString& text) override;
    bool confirm(const QString& text, bool warning = false) override;
    std::optional<QString> input(const QString& caption, const QString& prompt,
                                 const QString& proposed) override;
    bool showForm(Form& form) override;
    std::optional<QString> saveFile(const QString& filter, const QString& proposed) override;
    std::optional<QString> openFile(const QString& filter, const QString& folder) override;
    std::optional<QString> chooseFolder(const QString& caption, const QString& start) override;
    void memo1(const QString& text) override;
    void memo2(const QString& text) override;
    void clearMemo2() override;
    void progress(int position, int maximum) override;
    void progressWindow(bool shown, int position, int maximum) override;
    void balloon(const QString& title, const QString& text) override;
    void processMessages() override;
    bool ticked(const QString& path) const override;
    void showLogo(const QByteArray& bmpBytes) override;
    void stopButton(bool enabled) override;
    void showPrintout(const Printout& printout) override;
    void showLiveDialog(LiveDialog& dialog) override;
    // A file filter as Qt's dialogs read it: "Text files|*.TXT" pairs become
    // "Text files (*.TXT *.txt)", each pattern in both cases since Linux
    // names are case-sensitive; a filter in Qt's own form stays as it is.
    static QString qtFileFilter(const QString& filter);
    // A check box of a tab or panel that procedures read by its path.
    void addBox(const QString& path, QAbstractButton* box) { boxes_.insert(path, box); }

    // Adds one text to a memo: a text holding CR LF pairs is one addition
    // shown as several lines.
    static void appendToMemo(QPlainTextEdit* memo, const QString& text);
    // Empties a memo: its next text goes on its first line.
    static void clearMemo(QPlainTextEdit* memo);

private:
    std::optional<Answer> autoAnswered(Box box, const QString& text);
    QWidget* parent() const;

    Widgets w_;
    QPointer<QProgressBar> splashBar_;
    FormPresenter formPresenter_;
    LiveDialogPresenter liveDialogPresenter_;
    ProgressPresenter progressPresenter_;
    KeyboardLabelFactory keyboardLabelFactory_;
    std::function<void()> afterProcess_;
    std::function<void(bool)> stopButtonSink_;
    AutoAnswer autoAnswer_;
    std::function<void(const QString&)> noticeSink_;
    QList<Shown> shown_;
    QHash<QString, QPointer<QAbstractButton>> boxes_;
};

}  // namespace kovra
