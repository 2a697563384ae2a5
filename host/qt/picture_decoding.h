// Turns the built-in files of a definition into what Qt draws with.
#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QPixmap>

#include <cstdint>
#include <optional>

#include "host/host.h"

namespace mv {

// A JPEG (or any format Qt reads) at its natural size; a null pixmap for an
// empty or unreadable file.
QPixmap DecodePicture(Bytes file);

// Every image of an ICO file, so each size the window system asks for is
// there; an empty icon for an empty or unreadable file.
QIcon DecodeIcon(Bytes file);

// The images of an ICO file in stored order, each as the file means it: the
// AND mask cuts 24-bit and paletted bitmaps, 32-bit ones keep their alpha
// (ApplyAndMask, icon_directory.h). An image Qt cannot decode is left out.
QList<QImage> DecodeIconImages(Bytes file);

// A 0x00BBGGRR colour; nullopt for the value that stands for the default
// colour (0xFF000000) or any other value with a non-zero top byte.
std::optional<QColor> DecodeColour(std::uint32_t bbggrr);

}  // namespace mv
