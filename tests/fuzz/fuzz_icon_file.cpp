// Feeds arbitrary bytes to DecodeIconImages and DecodeIcon. Each image that
// Qt's ICO reader decodes gets the file's own AND mask or alpha laid over it,
// read from the bytes by icon_directory.cpp, so it runs under an offscreen
// QGuiApplication made once.
#include <QIcon>
#include <QImage>

#include <cstddef>
#include <cstdint>

#include "host/qt/icon_directory.h"
#include "host/qt/picture_decoding.h"
#include "tests/fuzz/offscreen_fuzzing.h"

extern "C" int LLVMFuzzerInitialize(int*, char*** argv) {
    mv::fuzz::StartOffscreenApplication((*argv)[0]);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // libFuzzer hands over a heap copy of exactly `size` bytes, so
    // AddressSanitizer catches any read past the end.
    using mv::fuzz::Require;
    const mv::Bytes ico(data, size);
    const std::size_t count = mv::IconImageCount(ico, mv::IconFileType::Icon);
    const QList<QImage> images = mv::DecodeIconImages(ico);
    // A file that is not an icon gives nothing; an icon gives at most one
    // image per entry, none of them empty.
    Require(static_cast<std::size_t>(images.size()) <= count);
    for (const QImage& image : images) Require(!image.isNull());
    Require(mv::DecodeIcon(ico).isNull() == images.isEmpty());
    return 0;
}
