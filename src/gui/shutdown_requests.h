#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <memory>

class QSocketNotifier;
class QWidget;

namespace kovra {

// Ends the program through the window's own close when the system asks
// rather than the user: SIGTERM (a plain kill, a service or session stop),
// SIGHUP (the terminal or the session went away) and SIGINT (Ctrl+C in the
// terminal it was started from). Left to their default actions these end
// the process on the spot: whatever was typed into the grids or changed in
// the tables since the start is lost, the single-instance lock left behind.
// The window's close posts the pending grid rows and writes the changed
// tables; with a procedure running it first stops the run after its
// current exchange.
//
// A signal handler may do next to nothing safely, so it only writes the
// signal's number into one end of a socket pair; the event loop reads the
// other end and closes the window. A signal the process inherited as
// ignored (nohup) stays ignored. One object at a time per process; the
// earlier dispositions come back when it goes.
class ShutdownRequests : public QObject {
    Q_OBJECT
public:
    explicit ShutdownRequests(QWidget* window, QObject* parent = nullptr);
    ~ShutdownRequests() override;
    ShutdownRequests(const ShutdownRequests&) = delete;
    ShutdownRequests& operator=(const ShutdownRequests&) = delete;

    // The signals handled.
    static QList<int> handledSignals();
    // False when the socket pair or the notifier could not be set up, or
    // another object already holds the handlers: the signals then keep
    // their default actions.
    bool active() const { return active_; }

Q_SIGNALS:
    // Before the window is asked to close.
    void requested(int signalNumber);

private:
    void readSignals();
    void closeWindow();

    struct Saved;
    QPointer<QWidget> window_;
    QSocketNotifier* notifier_ = nullptr;
    std::unique_ptr<Saved> saved_;
    bool active_ = false;
};

}  // namespace kovra
