// kovra-emu: a fiscal device of either family on a pseudo-terminal.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <cstdio>
#include <stdexcept>

#include "device.h"
#include "runner.h"

using namespace kovra::emu;

// Reads the options, stops with exit code 2 and a message on standard error for any bad one, then
// builds the device model for the chosen family and hands it to the Runner, whose run() gives the
// exit code.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kovra-emu"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Emulates a fiscal device on a pseudo-terminal. The first line of output is the "
        "terminal's path; the program runs until SIGTERM or SIGINT."));
    parser.addHelpOption();
    const QCommandLineOption family(QStringLiteral("family"), QStringLiteral("Device family: vnt or fav."),
                                    QStringLiteral("vnt|fav"), QStringLiteral("vnt"));
    const QCommandLineOption state(QStringLiteral("state"),
                                   QStringLiteral("Device contents as JSON: loaded when present, "
                                                  "written back after every change."),
                                   QStringLiteral("FILE"));
    const QCommandLineOption link(QStringLiteral("link"), QStringLiteral("Symbolic link to the terminal."),
                                  QStringLiteral("PATH"));
    const QCommandLineOption baud(QStringLiteral("baud"),
                                  QStringLiteral("Send at the pace of N bit/s, 10 bits per byte."),
                                  QStringLiteral("N"));
    const QCommandLineOption faults(QStringLiteral("faults"),
                                    QStringLiteral("noise=K,syn=K,split=K,drop=1/N,nak=CMD,badsum=1/N,"
                                                   "slow=MS,seed=S"),
                                    QStringLiteral("SPEC"));
    const QCommandLineOption trace(QStringLiteral("trace"),
                                   QStringLiteral("Write every frame received and sent, in hex."),
                                   QStringLiteral("FILE"));
    const QCommandLineOption strictBaud(QStringLiteral("strict-baud"),
                                        QStringLiteral("Hear requests only at the --baud speed; bytes sent at "
                                                       "another speed are line noise."));
    parser.addOptions({family, state, link, baud, strictBaud, faults, trace});
    // QCommandLineParser::process handles --help and unknown options itself and leaves the program
    // there.
    parser.process(app);

    RunnerOptions options;
    // Lowercased, so "FAV" or "Vnt" choose a family as well; without --family the default "vnt"
    // applies.
    const QString name = parser.value(family).toLower();
    if (name == QLatin1String("vnt")) {
        options.family = Family::Vnt;
    } else if (name == QLatin1String("fav")) {
        options.family = Family::Fav;
    } else {
        std::fprintf(stderr, "kovra-emu: --family must be vnt or fav, not \"%s\"\n", qPrintable(name));
        return 2;
    }
    options.statePath = parser.value(state);
    options.linkPath = parser.value(link);
    options.tracePath = parser.value(trace);
    // Without --baud, options.baud stays 0 and replies are not paced.
    if (parser.isSet(baud)) {
        bool ok = false;
        options.baud = parser.value(baud).toInt(&ok);
        // toInt fails on non-numbers such as "9600x", and ok then rejects them along with speeds
        // outside 50..4000000.
        if (!ok || options.baud < 50 || options.baud > 4000000) {
            std::fprintf(stderr, "kovra-emu: --baud needs a line speed from 50 to 4000000 bit/s\n");
            return 2;
        }
    }
    options.strictBaud = parser.isSet(strictBaud);
    // baud is still 0 here when --baud was not given, so this test also catches --strict-baud on
    // its own.
    if (options.strictBaud && options.baud <= 0) {
        std::fprintf(stderr, "kovra-emu: --strict-baud needs --baud N\n");
        return 2;
    }
    try {
        // The family is passed in because the fault spec is read against it; any problem comes
        // back as an exception whose text is printed.
        options.faults = Faults::parse(parser.value(faults), options.family);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kovra-emu: %s\n", e.what());
        return 2;
    }

    // Both device models read the host time through this clock.
    const HostClock clock = [] { return QDateTime::currentDateTime(); };
    std::unique_ptr<Device> device;
    if (options.family == Family::Vnt) {
        device = makeVntDevice(clock);
    } else {
#ifdef KOVRA_EMU_WITH_FAV
        device = makeFavDevice(clock);
#else
        std::fprintf(stderr, "kovra-emu: the FAV device is not built into this program\n");
        return 2;
#endif
    }
    // The Runner takes ownership of both the options and the device.
    Runner runner(std::move(options), std::move(device));
    return runner.run();
}
