#include "tests/host/x11/private_x_server.h"

#include <QDeadlineTimer>

#include <csignal>

#include <sys/prctl.h>

namespace mv::test {

namespace {

constexpr int kStartTimeoutMs = 30000;

}  // namespace

PrivateXServer::PrivateXServer() {
    // The server writes the number it took to its standard output (fd 1):
    // no fixed number, nothing to collide with other servers on the machine.
    server_.setProgram(QStringLiteral("Xvfb"));
    server_.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                          QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"),
                          QStringLiteral("0"), QStringLiteral("1280x1024x24")});
    server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The server goes with this process, also when a test crashes it.
    server_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    server_.start();
    const QDeadlineTimer deadline(kStartTimeoutMs);
    QByteArray printed;
    while (!printed.contains('\n') && !deadline.hasExpired() && server_.state() != QProcess::NotRunning) {
        server_.waitForReadyRead(100);
        printed += server_.readAllStandardOutput();
    }
    if (!printed.contains('\n')) return;
    display_ = QStringLiteral(":") + QString::fromUtf8(printed.left(printed.indexOf('\n'))).trimmed();
    qputenv("DISPLAY", display_.toUtf8());
}

PrivateXServer::~PrivateXServer() {
    if (server_.state() == QProcess::NotRunning) return;
    server_.terminate();
    if (!server_.waitForFinished(5000)) {
        server_.kill();
        server_.waitForFinished(5000);
    }
}

}  // namespace mv::test
