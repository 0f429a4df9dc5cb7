/*
 * Each call first raises the port layer's text for a closed or already open port, then any failure
 * the test set, and only then records what it did. A write is logged before onWrite runs, so the
 * answer it queues is there for the following reads.
 */
#include "unit/link/scripted_serial_port.h"

#include "shell/errors.h"

namespace kovra::test {

void ScriptedSerialPort::open() {
    if (open_) throw Error(QString::fromLatin1(PortText::kAlreadyOpen));
    if (openFailure) throw Error(*openFailure);
    open_ = true;
    ++opens;
}

void ScriptedSerialPort::close() {
    if (!open_) throw Error(QString::fromLatin1(PortText::kNotOpen));
    open_ = false;
    ++closes;
}

int ScriptedSerialPort::write(const QByteArray& bytes) {
    if (!open_) throw Error(QString::fromLatin1(PortText::kNotOpen));
    if (writeFailure) throw Error(*writeFailure);
    written.append(bytes);
    if (onWrite) onWrite(bytes, *this);
    return int(bytes.size());
}

QByteArray ScriptedSerialPort::read(int maximum, int timeoutMs) {
    if (!open_) throw Error(QString::fromLatin1(PortText::kNotOpen));
    if (readFailure) throw Error(*readFailure);
    readTimeouts.append(timeoutMs);
    if (chunks.isEmpty()) return {};
    QByteArray& front = chunks.head();
    if (front.size() <= maximum) return chunks.dequeue();
    const QByteArray part = front.left(maximum);
    front.remove(0, maximum);
    return part;
}

}  // namespace kovra::test
