// The code-list answer parsers over arbitrary answers: as checked frames
// through the link, and as raw buffers handed straight to the parser.
//
// Input: a command choice (97, 107, 112, 131, 152), option flags, then the
// answer's data bytes (or, with the raw flag, the whole buffer).
//   flags bit 0  database open      bit 1  "Pisi PLU memo log"
//   bit 2  FontCharset 238          bit 3  FontCharset 204
//   bit 4  start of a find-next run bit 5  raw buffer, no link
#include <QTemporaryDir>
#include <cstring>

#include "fuzz/link/receive_fuzz_support.h"
#include "link/vnt_link.h"
#include "shell/errors.h"
#include "tables/tables.h"
#include "unit/link/link_fixture.h"
#include "vnt/vnt_codelist_answers.h"

namespace {

struct CodeListFuzz {
    QTemporaryDir dir;
    kovra::test::FuzzApp f{dir.path()};
    kovra::Tables tables{f.settings};
    CodeListFuzz() {
        kovra::installVntCodeListParsers(f.link);
        f.app.db = &tables;
        kovra::createEmptyTableFiles(dir.path());
        tables.OtvoriBazuPodataka(dir.path(), f.ui);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CodeListFuzz fuzz;
    if (size < 2) return 0;
    kovra::test::FuzzApp& f = fuzz.f;
    kovra::Session& s = f.s;
    static const int commands[] = {97, 107, 112, 131, 152};
    const int command = commands[data[0] % 5];
    const uint8_t flags = data[1];
    const QByteArray payload(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));

    f.ui.events.clear();
    f.ui.memo1Lines.clear();
    f.ui.memo2Lines.clear();
    f.port.chunks.clear();
    fuzz.tables.databaseOpen = flags & 1;
    if (flags & 2) f.ui.ticks.insert(kovra::kPluLogBox);
    s.FontCharset = (flags & 4) ? 238 : (flags & 8) ? 204 : 1;
    if (flags & 16) s.vnt.FirstIBK.clear();
    s.vnt.operatorNo = data[0] % 21;
    s.vnt.CurrentCustomerNo = data[0];

    if (flags & 32) {
        s.InputBuffer.fill('\0', kovra::Session::kInputBufferSize);
        std::memcpy(s.InputBuffer.data(), payload.constData(),
                    size_t(qMin<qsizetype>(payload.size(), kovra::Session::kInputBufferSize)));
        try {
            f.link.vntParsers.value(command)(f.app);
        } catch (const kovra::Error&) {
            // A number field that is no number: the link reports it.
        }
    } else {
        kovra::NextSeqVnt(s);
        // The length byte holds at most 0xFF - 0x2B data bytes.
        f.port.queue(kovra::test::vntAnswer(s.SeqNo, command, payload.left(0xFF - 0x2B),
                                            QByteArray(6, char(0x80))));
        const QByteArray frame = kovra::BuildVntFrame(s.SeqNo, command);
        kovra::Send_Fn3(f.app, frame, int(frame.size()));
    }
    if (s.InputBuffer.size() != kovra::Session::kInputBufferSize) __builtin_trap();
    return 0;
}
