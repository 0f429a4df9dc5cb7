// FAV receive state machine, check and routing over arbitrary byte streams,
// cut into reads as the input says.
#include <QTemporaryDir>

#include "fuzz/link/receive_fuzz_support.h"
#include "link/fav_link.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    kovra::test::FuzzApp f(dir.path());
    const auto [seq, flags] = f.load(data, size);
    f.s.DeviceType = 2;
    f.s.SeqNo = seq;
    f.s.IdKasa = (flags & 2) ? 4 : 1;  // the default refuses every answer
    f.s.VerzDrz = 17;
    if (flags & 1) f.ui.ticks.insert(kovra::kMemoLogBox);
    for (int cmd : {28, 51, 98, 103, 116, 127}) f.link.favParsers.insert(cmd, kovra::test::readingParser());
    const QByteArray frame = kovra::BuildFavFrame(f.s, 103);
    kovra::Send_Fn2(f.app, frame, int(frame.size()));
    if (f.s.InputBuffer.size() != kovra::Session::kInputBufferSize) __builtin_trap();
    if (f.port.reads() > kovra::kFavMaxReads) __builtin_trap();
    return 0;
}
