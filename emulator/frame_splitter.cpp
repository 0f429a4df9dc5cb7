/*
 * Appends bytes to the current frame once the family's start byte arrives and hands the frame out
 * when it reaches the length its header gives. Bytes seen before a start byte are gathered and
 * handed out as one piece when a frame begins or a chunk ends between frames.
 */
#include "frame_splitter.h"

namespace kovra::emu {

int FrameSplitter::expectedLength() const {
    if (family_ == Family::Vnt)  // SOH LEN ...: LEN counts from itself through the postamble
        return frame_.size() >= 2 ? qMax(quint8(frame_[1]) - 0x20 + 6, 2) : 0;
    return frame_.size() >= 9 ? quint8(frame_[8]) + 12 : 0;  // AA ... LEN at offset 8
}

QList<QByteArray> FrameSplitter::feed(const QByteArray& bytes) {
    QList<QByteArray> out;
    const char start = family_ == Family::Vnt ? char(0x01) : char(0xAA);
    for (char c : bytes) {
        if (frame_.isEmpty()) {
            if (c != start) {
                garbage_.append(c);
                continue;
            }
            if (!garbage_.isEmpty()) out.append(std::exchange(garbage_, {}));
        }
        frame_.append(c);
        const int expected = expectedLength();
        if (expected > 0 && frame_.size() >= expected) out.append(std::exchange(frame_, {}));
    }
    if (frame_.isEmpty() && !garbage_.isEmpty()) out.append(std::exchange(garbage_, {}));
    return out;
}

}  // namespace kovra::emu
