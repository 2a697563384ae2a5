#include "host/qt/web_engine_setup.h"

#include <QCoreApplication>
#include <QList>
#include <QLoggingCategory>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtGlobal>

#include <array>

namespace mv {

namespace {

// Flags through which a user takes the GPU decision into their own hands.
constexpr std::array<const char*, 5> kGpuFlagPrefixes = {"--disable-gpu", "--enable-gpu", "--use-gl", "--use-angle",
                                                         "--ignore-gpu-blocklist"};

constexpr const char* kSoftwareDrawingFlags = "--disable-gpu";

}  // namespace

bool UserDecidesAboutGpu(const QByteArray& userFlags) {
    // Qt splits the variable at spaces; so do we.
    for (const QByteArray& flag : userFlags.split(' '))
        for (const char* prefix : kGpuFlagPrefixes)
            if (flag.startsWith(prefix)) return true;
    return false;
}

QByteArray ChromiumFlagsWithDefaults(const QByteArray& userFlags) {
    const QByteArray trimmed = userFlags.trimmed();
    if (UserDecidesAboutGpu(trimmed)) return trimmed;
    return trimmed.isEmpty() ? QByteArray(kSoftwareDrawingFlags) : trimmed + ' ' + kSoftwareDrawingFlags;
}

void PrepareWebEngine() {
    const QByteArray userFlags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", ChromiumFlagsWithDefaults(userFlags));
    if (!UserDecidesAboutGpu(userFlags) && qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") &&
        qEnvironmentVariableIsEmpty("QMLSCENE_DEVICE"))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // The web engine shares OpenGL contexts with the application; harmless
    // when nothing uses OpenGL.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The web engine reports its configuration on every start; the client
    // writes no log, so neither does it (QT_LOGGING_RULES still overrides).
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    // A graphic button has a native window of its own; its siblings need not.
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
}

}  // namespace mv
