// SIGTERM and SIGINT, turned into a Qt signal on the event loop's thread. The
// signal handler only writes the signal's number into a pipe; a socket
// notifier reads it back in the event loop, where anything may be done.
#pragma once

#include <QObject>

#include <csignal>

class QSocketNotifier;

namespace mv {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; the destructor puts back the ones that were there.
    // One instance at a time.
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void received(int signalNumber);

private:
    void drain();

    QSocketNotifier* notifier_ = nullptr;
    struct sigaction previousTerm_ {};
    struct sigaction previousInt_ {};
};

}  // namespace mv
