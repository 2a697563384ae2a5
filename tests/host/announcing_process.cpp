/*
 * Runs a program for the lifetime of a test: the constructor starts it and collects its standard
 * output until the first newline arrives, 30 seconds pass or the program exits, and the destructor
 * asks it to end, killing it if it outlives a five-second grace.
 */
#include "tests/host/announcing_process.h"

#include <QByteArray>
#include <QDeadlineTimer>

#include <csignal>

#include <sys/prctl.h>

namespace mv::test {

namespace {

constexpr int kStartTimeoutMs = 30000;
constexpr int kStopGraceMs = 5000;

}  // namespace

AnnouncingProcess::AnnouncingProcess(const QString& program, const QStringList& arguments) {
    process_.setProgram(program);
    process_.setArguments(arguments);
    // Only standard output is read here; the program's standard error goes straight to the test's
    // own.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The program goes with this process, also when a test crashes it.
    process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process_.start();
    const QDeadlineTimer deadline(kStartTimeoutMs);
    QByteArray printed;
    // The first line may come in several pieces, so output is gathered in 100 ms waits until a
    // newline shows up.
    while (!printed.contains('\n') && !deadline.hasExpired() && process_.state() != QProcess::NotRunning) {
        process_.waitForReadyRead(100);
        printed += process_.readAllStandardOutput();
    }
    // Anything printed after the first newline is dropped; with no newline the announcement stays
    // empty.
    if (printed.contains('\n')) announcement_ = QString::fromUtf8(printed.left(printed.indexOf('\n'))).trimmed();
}

AnnouncingProcess::~AnnouncingProcess() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(kStopGraceMs)) {
        process_.kill();
        process_.waitForFinished(kStopGraceMs);
    }
}

}  // namespace mv::test
