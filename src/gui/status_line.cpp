#include "gui/status_line.h"

#include <QDir>
#include <QLabel>
#include <QStatusBar>
#include <exception>

#include "link/port_naming.h"
#include "shell/errors.h"

namespace kovra {

void ObservedPort::report(Event event, const QString& detail) {
    if (onEvent) onEvent(event, detail);
}

void ObservedPort::endExchange() {
    if (waiting_ && !answered_) report(Event::Silent);
    waiting_ = false;
}

void ObservedPort::open() {
    try {
        port_.open();
    } catch (const std::exception& e) {
        report(Event::OpenFailed, errorText(e));
        throw;
    }
    report(Event::Opened);
}

void ObservedPort::close() {
    endExchange();
    port_.close();
}

int ObservedPort::write(const QByteArray& bytes) {
    // A request after one that got nothing: that one was not answered.
    endExchange();
    waiting_ = true;
    answered_ = false;
    report(Event::Waiting);
    return port_.write(bytes);
}

QByteArray ObservedPort::read(int maximum, int timeoutMs) { return read(maximum, timeoutMs, {}); }

QByteArray ObservedPort::read(int maximum, int timeoutMs, const ReadEnough& enough) {
    QByteArray got = port_.read(maximum, timeoutMs, enough);
    if (!got.isEmpty() && waiting_ && !answered_) {
        answered_ = true;
        report(Event::Answered);
    }
    return got;
}

StatusLine::StatusLine(QStatusBar* bar, QString programFolder)
    : QObject(bar), bar_(bar), folder_(std::move(programFolder)) {
    bar_->setObjectName(QStringLiteral("StatusBar1"));
    port_ = new QLabel(bar_);
    port_->setObjectName(QStringLiteral("StatusPort"));
    exchange_ = new QLabel(bar_);
    exchange_->setObjectName(QStringLiteral("StatusExchange"));
    // Long device paths and reasons must not widen the window: the label is
    // cut, the tool tip keeps the whole text.
    for (QLabel* l : {port_, exchange_}) {
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        l->setMinimumWidth(40);
    }
    bar_->addPermanentWidget(port_, 1);
    bar_->addPermanentWidget(exchange_, 1);
}

void StatusLine::showPort(int deviceType, const LineSettings& line) {
    path_ = portDevicePath(folder_, line.portNumber);
    // A link in the program folder is named as the user made it
    // ("ports/com1"); a device of the system by its whole path.
    const QString relative = QDir(folder_).relativeFilePath(path_);
    if (!path_.isEmpty() && !folder_.isEmpty() && !relative.startsWith(QStringLiteral("..")) &&
        !QDir::isAbsolutePath(relative))
        path_ = relative;
    const QString family = deviceType == 3   ? QStringLiteral("VNT")
                           : deviceType == 2 ? QStringLiteral("FAV")
                                             : QStringLiteral("-");
    QString text = family + QStringLiteral("  ") + line.portName();
    if (!path_.isEmpty()) text += QStringLiteral(" (") + path_ + u')';
    text += QStringLiteral("  ") + QString::number(line.baudRate) + QStringLiteral(" bit/s");
    port_->setText(text);
    port_->setToolTip(text);
}

void StatusLine::showExchange(ObservedPort::Event event, const QString& detail) {
    QString text;
    switch (event) {
    case ObservedPort::Event::Waiting: text = QStringLiteral("ceka odgovor"); break;
    case ObservedPort::Event::Answered:
        text = QStringLiteral("odgovor ") + QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss"));
        break;
    case ObservedPort::Event::Silent:
        text = QStringLiteral("nema odgovora");
        if (!path_.isEmpty()) text += QStringLiteral(" (") + path_ + u')';
        break;
    case ObservedPort::Event::OpenFailed: {
        // Several lines (the group hint) read as one in the line; the tool
        // tip keeps them apart.
        text = detail;
        text.replace(QStringLiteral("\r\n"), QStringLiteral("  "));
        exchange_->setText(text);
        exchange_->setToolTip(detail);
        return;
    }
    case ObservedPort::Event::Opened: return;
    }
    exchange_->setText(text);
    exchange_->setToolTip(text);
}

void StatusLine::note(const QString& text, int ms) { bar_->showMessage(text, ms); }

}  // namespace kovra
