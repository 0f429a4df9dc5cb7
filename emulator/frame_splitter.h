#pragma once
#include <QByteArray>
#include <QList>

#include "faults.h"

namespace kovra::emu {

// Cuts the received byte stream into request frames for the trace, by the
// framing of the family; bytes between frames come out as pieces of their own.
class FrameSplitter {
public:
    explicit FrameSplitter(Family family) : family_(family) {}
    QList<QByteArray> feed(const QByteArray& bytes);

private:
    int expectedLength() const;  // 0 while not yet known

    Family family_;
    QByteArray frame_;
    QByteArray garbage_;
};

}  // namespace kovra::emu
