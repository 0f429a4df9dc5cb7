// Draws the main window offscreen against kovra-emu with a few sample rows,
// and saves the picture into the build tree to look at:
//   window_screenshot [vnt|fav [PAGE [FILE]]]   or   window_screenshot splash [FILE]
#include <QApplication>
#include <QProgressBar>
#include <QTabWidget>

#include "gui/splash.h"

#include "tables/tables.h"
#include "window_fixture.h"

// argv[1] is "splash" or the device family, "vnt" by default. argv[2] is the tab index (default
// 5), and argv[3] is the output file (default KOVRA_SHOT_PATH). For splash, argv[2] is the file.
int main(int argc, char** argv) {
    // Set before QApplication is built, so Qt starts on the offscreen platform.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "splash") {
        kovra::Tstartup splash;
        splash.show();
        splash.progressBar()->setValue(20);
        // One pass of the event loop lets the splash paint with its bar at 20 before it is
        // grabbed.
        QCoreApplication::processEvents();
        const QString path =
            argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(KOVRA_SHOT_PATH);
        return splash.grab().save(path) ? 0 : 1;
    }
    kovra::test::WindowHome home;
    // Exits with 1 when the emulator gives no terminal to link.
    if (!home.startDevice(argc > 1 ? argv[1] : "vnt")) return 1;
    if (argc > 1 && QByteArray(argv[1]) == "fav") {
        // The fav settings are written before the window opens.
        home.set("F_FISKUREDJ", "2");
        home.set("F_IDKASA", "1");
        home.set("F_VERZDRZ", "17");
    }
    home.open().show();
    kovra::Tables& db = *home.app().db;
    if (db.databaseOpen) {
        const char* names[] = {"Hljeb bijeli 500g",    "Mlijeko 2.8% 1l", "Jogurt 1l",
                               "Kafa mljevena 200g",   "Secer 1kg",       "So morska 1kg",
                               "Ulje suncokretovo 1l", "Brasno T-500 1kg"};
        for (int i = 0; i < 8; ++i) {
            db.f_roba.append();
            db.f_roba.setFloat(QStringLiteral("F_SIFRA_ROBE"), i + 1);
            // Sample barcodes step by 37: row 0 gets "387001000" and row 1 gets "387001037".
            db.f_roba.setString(QStringLiteral("F_BAR_CODE"),
                                QStringLiteral("38700%1").arg(1000 + i * 37));
            db.f_roba.setString(QStringLiteral("F_NAZIV_ROBE"), QString::fromUtf8(names[i]));
            // Groups cycle 1, 2, 3. Prices run from 1.2 up to 7.15 for i=7, and F_NW is 1 on rows
            // 3 and 6.
            db.f_roba.setFloat(QStringLiteral("F_SIFRA_GRUPA"), 1 + i % 3);
            db.f_roba.setFloat(QStringLiteral("F_SIFRA_POR_STOPE"), 1);
            db.f_roba.setFloat(QStringLiteral("F_CIJENA_ROBE"), 1.2 + i * 0.85);
            db.f_roba.setInteger(QStringLiteral("F_NW"), i % 3 == 2 ? 1 : 0);
            db.f_roba.post();
        }
        // Leaves the second row (code 2) current.
        db.f_roba.first();
        db.f_roba.next();
    }
    home.find<QTabWidget>(QStringLiteral("PageControl1"))
        ->setCurrentIndex(argc > 2 ? QByteArray(argv[2]).toInt() : 5);
    // Ten short waits let layout and painting settle before the grab.
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(50);
    }
    const QString path =
        argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral(KOVRA_SHOT_PATH);
    const bool saved = home.window->grab().save(path);
    // The result line goes to stdout, and the exit code follows it: 0 when saved, 1 otherwise.
    std::printf("%s %s\n", saved ? "saved" : "could not save", qPrintable(path));
    return saved ? 0 : 1;
}
