#include "host/qt/url_opener.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QStringDecoder>

namespace mv {

bool OpenUrlInBrowser(std::string_view address, const QProcessEnvironment& environment) {
    // Arguments reach the program as C strings in the locale's encoding
    // (UTF-8): anything that would not survive that trip is refused rather
    // than handed over changed.
    if (address.find('\0') != std::string_view::npos) return false;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString argument = decoder.decode(QByteArrayView(address.data(), static_cast<qsizetype>(address.size())));
    if (decoder.hasError()) return false;

    // Looked for where the program's own environment says; without a PATH
    // there, where the system looks by default.
    const QStringList path =
        environment.value(QStringLiteral("PATH")).split(QDir::listSeparator(), Qt::SkipEmptyParts);
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"), path);
    if (program.isEmpty()) return false;
    QProcess opener;
    opener.setProgram(program);
    opener.setArguments(QStringList{argument});
    opener.setProcessEnvironment(environment);
    // Detached: Qt starts it from a grandchild that init reaps, so no zombie
    // is left and nothing waits for the browser.
    return opener.startDetached();
}

}  // namespace mv
