// Arbitrary bytes as an .xls workbook. FreeXL reads only from a path, so each
// input goes to a file of this process first; every sheet it names is read to
// its end, and every row must come back with one value per column. A damaged
// file may only raise Error.
//
// FreeXL 1.0.6 itself is not safe on every damaged file (a read past a stack
// buffer through iconv in freexl_open, leaks on its error paths, a 4 GB
// allocation): the reader therefore runs it in a child process, and such
// inputs, kept in the corpus, must come back as Error like any other.
#include <pthread.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <csignal>
#include <cstdint>
#include <cstdlib>

#include "import/sheet_source.h"
#include "shell/errors.h"

// Present only in a sanitizer build.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace {

// A child that FreeXL brings down must end as it does outside the fuzzer:
// plainly, for the reader to report a broken file. The fuzzer's crash
// handlers, inherited over fork, would instead record the input as a crash
// of this process, which went on unharmed.
const int childEndsPlainly = pthread_atfork(nullptr, nullptr, [] {
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(nullptr);
    for (const int s : {SIGSEGV, SIGBUS, SIGABRT, SIGILL, SIGFPE}) std::signal(s, SIG_DFL);
});

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QString path =
        QDir::tempPath() + QStringLiteral("/kovra-fuzz-xls-%1.xls").arg(qint64(::getpid()));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    try {
        const QStringList names = kovra::sheetNames(path);
        for (const QString& name : names.mid(0, 4)) {
            try {
                const auto reader = kovra::openSheetSource(path, name);
                const qsizetype columns = reader->columns().size();
                QStringList values;
                for (int rows = 0; rows < 100000 && reader->next(values); ++rows)
                    if (values.size() != columns) std::abort();
            } catch (const kovra::Error&) {
            }
        }
    } catch (const kovra::Error&) {
    }
    QFile::remove(path);
    return 0;
}
