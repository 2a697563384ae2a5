#include "tests/host/status_notifier/private_bus.h"

#include <QDeadlineTimer>

#include <csignal>

#include <sys/prctl.h>

namespace mv::test {

namespace {

constexpr int kStartTimeoutMs = 30000;

}  // namespace

PrivateBus::PrivateBus() {
    daemon_.setProgram(QStringLiteral("dbus-daemon"));
    daemon_.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                          QStringLiteral("--address=unix:dir=") + folder_.path(), QStringLiteral("--print-address=1")});
    daemon_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The daemon goes with this process, also when a test crashes it.
    daemon_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    daemon_.start();
    const QDeadlineTimer deadline(kStartTimeoutMs);
    QByteArray printed;
    while (!printed.contains('\n') && !deadline.hasExpired() && daemon_.state() != QProcess::NotRunning) {
        daemon_.waitForReadyRead(100);
        printed += daemon_.readAllStandardOutput();
    }
    if (!printed.contains('\n')) return;
    address_ = QString::fromUtf8(printed.left(printed.indexOf('\n')));
    qputenv("DBUS_SESSION_BUS_ADDRESS", address_.toUtf8());
}

PrivateBus::~PrivateBus() {
    if (daemon_.state() == QProcess::NotRunning) return;
    daemon_.terminate();
    if (!daemon_.waitForFinished(5000)) {
        daemon_.kill();
        daemon_.waitForFinished(5000);
    }
}

}  // namespace mv::test
