// Picture bytes of any kind (a chosen file, a Logo.bmp written elsewhere)
// through the logo conversion: whatever Qt makes of them, the dots, the
// bitmap file and the buffer stay within their bounds.
#include <QByteArray>
#include <QImage>
#include <cstdint>

#include "shell/logo_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    const QImage image =
        kovra::readPicture(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (image.isNull()) return 0;
    // A header may promise a huge picture; the program refuses such logos.
    if (qint64(image.width()) * image.height() > 1 << 22) return 0;
    const kovra::LogoPicture logo = kovra::logoFromImage(image);
    const QByteArray buffer = kovra::logoBuffer(kovra::logoWithWidth(logo, 216));
    if (buffer.size() != kovra::kLogoBufferSize) __builtin_trap();
    QImage back;
    if (!back.loadFromData(kovra::monoBitmapFile(logo))) __builtin_trap();
    return 0;
}
