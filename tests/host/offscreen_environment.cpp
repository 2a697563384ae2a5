#include "tests/host/offscreen_environment.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "host/qt/web_engine_setup.h"

namespace mv::test {

namespace {

// The offscreen platform cannot draw translucent or shaped windows and says so
// at every fade step; thousands of fades would bury everything else. The
// host keeps both settings all the same, which is what the tests read.
QtMessageHandler previousHandler = nullptr;

void DropOffscreenNotices(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("This plugin does not support"))) return;
    if (previousHandler != nullptr) previousHandler(type, context, message);
}

// A listening socket on a port the system picks, never accepted from: the
// kernel takes the connections, nobody answers them, and it goes away with
// the process. Returns the port, or 0 if none could be had.
int SilentProxyPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 64) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return 0;
    }
    return ntohs(address.sin_port);
}

}  // namespace

void PrepareOffscreenHostProcess() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // No session bus: the tray takes the same path on every machine, and no
    // icon lands on the panel of the desktop the tests happen to run in.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        if (const int port = SilentProxyPort())
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--proxy-server=http://127.0.0.1:" + QByteArray::number(port));
    previousHandler = qInstallMessageHandler(&DropOffscreenNotices);
    PrepareWebEngine();
}

}  // namespace mv::test
