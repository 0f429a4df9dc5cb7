// Every status and device-information parser over arbitrary answer bytes.
// Input: one byte for FontCharset's choice, then the bytes the buffer holds
// from offset 0 (the rest of the 2000 stays zero, as after a receive).
#include <QTemporaryDir>

#include "fuzz/link/receive_fuzz_support.h"
#include "link/vnt_link.h"
#include "shell/errors.h"
#include "vnt/vnt_status_answers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    static const int kCommands[] = {62, 64, 68, 74, 90, 96, 99, 128, 149, 150, 160};
    if (size < 1) return 0;
    kovra::test::FuzzApp f(dir.path());
    kovra::installVntStatusParsers(f.link);
    f.s.FontCharset = data[0] % 3 == 0 ? 238 : (data[0] % 3 == 1 ? 204 : 1);
    const QByteArray answer(reinterpret_cast<const char*>(data + 1),
                            qsizetype(std::min<size_t>(size - 1, kovra::Session::kInputBufferSize)));
    for (int command : kCommands) {
        f.ui.memo2Lines.clear();
        f.s.InputBuffer.fill('\0');
        f.s.InputBuffer.replace(0, answer.size(), answer);
        if (f.s.InputBuffer.size() > 3) f.s.InputBuffer[3] = char(command);
        try {
            f.link.vntParsers.value(command)(f.app);
        } catch (const kovra::Error&) {
            // A number field that is not a number: the link reports it.
        }
        if (f.s.InputBuffer.size() != kovra::Session::kInputBufferSize) __builtin_trap();
        // A parser reports success only with its report written.
        if (f.s.CmdDone && f.ui.memo2Lines.isEmpty()) __builtin_trap();
    }
    return 0;
}
