#pragma once
#include <QByteArray>
#include <QString>

namespace kovra {

// The two Windows code pages that survive at our byte boundaries: device text
// tables start from them, and the fixed-width exports are written in 1250.
enum class CodePage { Cp1250, Cp1251 };

// Characters a code page cannot hold become '?'.
QByteArray encodeCodePage(const QString& text, CodePage cp);
// Bytes the code page leaves undefined map to the C1 control of the same value,
// so that decoding and encoding again gives back the same bytes.
QString decodeCodePage(const QByteArray& bytes, CodePage cp);

// FontCharset 204 selects Cyrillic; every other value the Central European page.
CodePage codePageForCharset(int fontCharset);

}  // namespace kovra
