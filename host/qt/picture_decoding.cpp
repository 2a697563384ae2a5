#include "host/qt/picture_decoding.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include "host/qt/icon_directory.h"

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
    for (const QImage& image : DecodeIconImages(file)) icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

QList<QImage> DecodeIconImages(Bytes file) {
    QList<QImage> images;
    const std::size_t count = IconImageCount(file, IconFileType::Icon);
    if (count == 0) return images;
    QByteArray bytes = View(file);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    // Qt's reader numbers the images as the directory lists them, so image i
    // is the bitmap of entry i.
    for (std::size_t i = 0; i < count; ++i) {
        const std::optional<IconDirectoryEntry> entry = ReadIconEntry(file, IconFileType::Icon, i);
        if (!entry || !reader.jumpToImage(static_cast<int>(i))) continue;
        QImage image = reader.read();
        if (image.isNull()) continue;
        ApplyAndMask(image, entry->image);
        images.append(image);
    }
    return images;
}

std::optional<QColor> DecodeColour(std::uint32_t bbggrr) {
    if ((bbggrr & 0xFF000000u) != 0) return std::nullopt;
    return QColor(static_cast<int>(bbggrr & 0xFF), static_cast<int>((bbggrr >> 8) & 0xFF),
                  static_cast<int>((bbggrr >> 16) & 0xFF));
}

}  // namespace mv
