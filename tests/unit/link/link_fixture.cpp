/*
 * Backs the link tests with a shared fixture and device-side answer builders. The fixture
 * constructor copies the shipped settings file into its temporary folder. activityLog reads the
 * log file the ActivityLog names for the clock's current time. vntAnswer and favAnswer lay out
 * answer frames byte by byte, with their own length and check arithmetic.
 */
#include "unit/link/link_fixture.h"

#include <QFile>

namespace kovra::test {

LinkFixture::LinkFixture() {
    QFile shipped(QStringLiteral(KOVRA_SOURCE_DIR "/src/shell/settings.ini"));
    shipped.open(QIODevice::ReadOnly);
    folder.write(QStringLiteral("settings.ini"), shipped.readAll());
}

QString LinkFixture::activityLog() const {
    return QString::fromLatin1(folder.read(QFileInfo(log.fileNameFor(clock.now())).fileName()));
}

QByteArray vntAnswer(int seq, int command, const QByteArray& data, const QByteArray& status) {
    QByteArray body;
    body += char(seq);
    body += char(command);
    body += data;
    body += char(0x04);
    body += status;
    body += char(0x05);
    // LEN counts itself, the body and the postamble: total length - 6.
    const int len = 0x20 + 1 + int(body.size());
    QByteArray covered = char(len) + body;
    unsigned sum = 0;
    for (char c : covered) sum += static_cast<unsigned char>(c);
    sum &= 0xFFFF;
    QByteArray bcc;
    // Worked example for status-only SEQ 0x20, command 74: the body is 10 bytes, LEN is 0x2B and
    // the sum is 0x039E, written 30 33 39 3E.
    for (int shift = 12; shift >= 0; shift -= 4) bcc += char(0x30 + ((sum >> shift) & 0xF));
    return char(0x01) + covered + bcc + char(0x03);
}

QByteArray favAnswer(int idKasa, int verzDrz, int seq, int command, const QByteArray& data) {
    QByteArray f;
    f += char(0xAA);
    f += char(idKasa);
    f += char(verzDrz);
    f += QByteArray(3, '\0');
    f += char(seq);
    f += char(command);
    f += char(data.size());
    f += data;
    // Sum and XOR both run over every byte before them, header included, each kept to one byte.
    unsigned char sum = 0, x = 0;
    for (char c : f) {
        sum = static_cast<unsigned char>(sum + static_cast<unsigned char>(c));
        x ^= static_cast<unsigned char>(c);
    }
    f += char(sum);
    f += char(x);
    f += char(0x0D);
    return f;
}

QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

}  // namespace kovra::test
