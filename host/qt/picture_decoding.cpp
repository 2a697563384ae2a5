#include "host/qt/picture_decoding.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

namespace mv {

namespace {

// Wraps the bytes without copying them: the definitions' files live as long
// as the program.
QByteArray View(Bytes file) {
    return QByteArray::fromRawData(reinterpret_cast<const char*>(file.data()), static_cast<qsizetype>(file.size()));
}

}  // namespace

QPixmap DecodePicture(Bytes file) {
    QPixmap picture;
    if (!file.empty()) picture.loadFromData(View(file));
    return picture;
}

QIcon DecodeIcon(Bytes file) {
    QIcon icon;
    if (file.empty()) return icon;
    QByteArray bytes = View(file);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    do {
        const QImage image = reader.read();
        if (image.isNull()) break;
        icon.addPixmap(QPixmap::fromImage(image));
    } while (reader.jumpToNextImage());
    return icon;
}

std::optional<QColor> DecodeColour(std::uint32_t bbggrr) {
    if ((bbggrr & 0xFF000000u) != 0) return std::nullopt;
    return QColor(static_cast<int>(bbggrr & 0xFF), static_cast<int>((bbggrr >> 8) & 0xFF),
                  static_cast<int>((bbggrr >> 16) & 0xFF));
}

}  // namespace mv
