#pragma once
#include <QByteArray>
#include <QString>

namespace kovra {

// Device text encoding. Inside the program text is Unicode; at the device it
// is bytes. The way between them always passes through the PC code page that
// `FontCharset` selects (1251 for 204, 1250 otherwise), then through a byte
// table of the device family. Every conversion keeps the length (one byte per
// character) and passes bytes its table does not name unchanged.
//
// A character the selected code page lacks is looked up in the other one: a
// text typed while the other keyboard language was active still travels as
// the same PC byte it was typed as (Š under the Cyrillic tables goes as
// 0x8A, that is Љ, and so as 0x9F). Characters in neither page become '?'.

// PC bytes of a text under the code page of `fontCharset`.
QByteArray pcBytes(const QString& text, int fontCharset);
QString fromPcBytes(const QByteArray& bytes, int fontCharset);

// FAV family, and the business-unit header lines of both families:
// Latin tables (national letters on the 7-bit codes [ \ ] ^ _ ` { | } ~ 0x7F)
// unless `fontCharset` is 204, then the Cyrillic tables (0x80..0xBF).
QByteArray ToDeviceText(const QString& text, int fontCharset);
QString FromDeviceText(const QByteArray& bytes, int fontCharset);
// The same tables over PC bytes.
QByteArray toDeviceBytes(const QByteArray& pc, int fontCharset);
QByteArray fromDeviceBytes(const QByteArray& device, int fontCharset);

// VNT family: the ten national letters of code page 1250 move to the device's
// codes 0x82..0x97, only while `fontCharset` is 238; otherwise the PC bytes
// go as they are.
QByteArray ToVntText(const QString& text, int fontCharset);
QString FromVntText(const QByteArray& bytes, int fontCharset);

// VNT tax letters A E J K <-> 0xC0 0xC5 0xA3 0xCA, whatever the keyboard
// language; every other byte passes unchanged.
char ToVntTaxLetter(char letter);
char FromVntTaxLetter(char deviceByte);

}  // namespace kovra
