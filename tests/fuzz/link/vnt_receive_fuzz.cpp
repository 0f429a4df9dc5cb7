// VNT receive, check, status evaluation and routing over arbitrary byte
// streams, cut into reads as the input says.
#include <QTemporaryDir>

#include "fuzz/link/receive_fuzz_support.h"
#include "link/vnt_link.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    kovra::test::FuzzApp f(dir.path());
    const auto [seq, flags] = f.load(data, size);
    f.s.SeqNo = seq;
    if (flags & 1) f.ui.ticks.insert(kovra::kMemoLogBox);
    for (int cmd : {62, 74, 97, 107, 149, 160}) f.link.vntParsers.insert(cmd, kovra::test::readingParser());
    const QByteArray frame = kovra::BuildVntFrame(seq, 74);
    kovra::Send_Fn3(f.app, frame, int(frame.size()));
    if (f.s.InputBuffer.size() != kovra::Session::kInputBufferSize) __builtin_trap();
    if (f.port.reads() > kovra::kVntMaxReads) __builtin_trap();
    // A short answer that reported executed must have been a checked frame.
    if (f.s.CmdDone && f.s.InputBuffer[0] != 0x01) __builtin_trap();
    return 0;
}
