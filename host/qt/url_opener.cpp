#include "host/qt/url_opener.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QStringDecoder>

namespace mv {

bool OpenUrlInBrowser(std::string_view address) {
    // Arguments reach the program as C strings in the locale's encoding
    // (UTF-8): anything that would not survive that trip is refused rather
    // than handed over changed.
    if (address.find('\0') != std::string_view::npos) return false;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString argument = decoder.decode(QByteArrayView(address.data(), static_cast<qsizetype>(address.size())));
    if (decoder.hasError()) return false;

    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (program.isEmpty()) return false;
    // Detached: Qt starts it from a grandchild that init reaps, so no zombie
    // is left and nothing waits for the browser.
    return QProcess::startDetached(program, QStringList{argument});
}

}  // namespace mv
