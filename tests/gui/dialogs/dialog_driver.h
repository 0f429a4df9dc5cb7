// Driving a modal dialog from a test: keys and clicks on the widgets found by
// their names, while the dialog runs its own loop.
#pragma once
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace kovra::test {

// Runs `step` on the modal dialog once it is up, then makes sure it closes:
// a step that forgot to finish it must not hang the test.
inline void whenShown(std::function<void(QDialog*)> step, int triesLeft = 500) {
    QTimer::singleShot(triesLeft == 500 ? 0 : 10, [step, triesLeft] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            if (triesLeft > 0) whenShown(step, triesLeft - 1);
            else QTest::qFail("no dialog came up", __FILE__, __LINE__);
            return;
        }
        // Keys go where a user's would only in the active window.
        dialog->activateWindow();
        if (!QTest::qWaitForWindowActive(dialog)) QTest::qFail("the dialog never became active", __FILE__, __LINE__);
        step(dialog);
        if (dialog->isVisible()) {
            QTest::qFail("the step left the dialog open", __FILE__, __LINE__);
            dialog->reject();
        }
    });
}

template <typename T>
T* child(QWidget* w, const QString& name) {
    T* c = w->findChild<T*>(name);
    if (!c) qWarning("no %s", qPrintable(name));
    return c;
}

template <typename T>
T* child(QWidget* w, const char* name) {
    return child<T>(w, QString::fromLatin1(name));
}

// Where the pictures of the dialogs go: beside the test program, in the build tree.
inline QString pictureFolder() {
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/dialog-pictures");
    QDir().mkpath(folder);
    return folder;
}

inline void grab(QWidget* w, const char* name) {
    QVERIFY(w->grab().save(pictureFolder() + u'/' + QString::fromLatin1(name) + QStringLiteral(".png")));
}

}  // namespace kovra::test
