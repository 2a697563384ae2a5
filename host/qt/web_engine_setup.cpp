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

constexpr const char* kXcbGlIntegration = "QT_XCB_GL_INTEGRATION";

// Without an integration the OpenGL context the web engine asks for as the
// application is made, and the surface its drawing thread asks for when it
// starts, cannot exist; Qt reports both on every start. Those reports are
// dropped, as the client writes no log of its own.
constexpr std::array<QStringView, 2> kReportsOfNoOpenGl = {
    u"QXcbIntegration: Cannot create platform OpenGL context", u"No suitable graphics backend found"};

QtMessageHandler nextMessageHandler = nullptr;

void DropReportsOfNoOpenGl(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg)
        for (QStringView report : kReportsOfNoOpenGl)
            if (message.startsWith(report)) return;
    if (nextMessageHandler != nullptr) nextMessageHandler(type, context, message);
}

}  // namespace

const QProcessEnvironment& EnvironmentAtStart() {
    static const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    return environment;
}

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
    // The user's environment is kept for the programs the client starts
    // before anything below changes it.
    EnvironmentAtStart();
    const QByteArray userFlags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", ChromiumFlagsWithDefaults(userFlags));
    const bool softwareDrawing = !UserDecidesAboutGpu(userFlags) && qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") &&
                                 qEnvironmentVariableIsEmpty("QMLSCENE_DEVICE");
    if (softwareDrawing) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        // The web engine makes an OpenGL context to share as soon as the
        // application exists. On X11 that loads GLX and Mesa's software
        // rasterizer: some 50 MiB and tens of milliseconds before the main
        // window can show, for a context nothing draws with in software.
        if (qEnvironmentVariableIsEmpty(kXcbGlIntegration)) {
            qputenv(kXcbGlIntegration, "none");
            nextMessageHandler = qInstallMessageHandler(&DropReportsOfNoOpenGl);
        }
    }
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
