// A panel as the status-notifier protocol knows it, on a bus connection of
// its own: it runs a StatusNotifierWatcher (in a thread of its own, so the
// host's blocking questions to it get answered while the test's thread
// waits) and calls items and menus the way a panel does.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariant>
#include <QVariantList>

#include <memory>

namespace mv::test {

class FakeWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)

public:
    explicit FakeWatcher(bool hostRegistered) : hostRegistered_(hostRegistered) {}
    bool hostRegistered() const { return hostRegistered_; }
    int protocolVersion() const { return 0; }
    // Every registration so far, repeats included.
    QStringList items() const;

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString& service);
    void RegisterStatusNotifierHost(const QString&) {}

Q_SIGNALS:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierItemUnregistered(const QString& service);
    void StatusNotifierHostRegistered();

private:
    const bool hostRegistered_;
    mutable QMutex mutex_;
    QStringList items_;
};

class FakePanel {
public:
    // Connects to the session bus; with a watcher unless `watcher` is false.
    explicit FakePanel(bool watcher = true, bool hostRegistered = true);
    ~FakePanel();
    FakePanel(const FakePanel&) = delete;
    FakePanel& operator=(const FakePanel&) = delete;

    QStringList registrations() const { return watcher_ ? watcher_->items() : QStringList(); }
    // Gives the watcher's name up, as a panel that ends does.
    void dropWatcher();

    // A call as the panel makes it; the answer, or the error.
    QDBusMessage call(const QString& service, const QString& path, const QString& interface, const QString& method,
                      const QVariantList& arguments = {});
    QVariant property(const QString& service, const QString& path, const QString& interface, const QString& name);
    bool nameHasOwner(const QString& service);
    QDBusConnection& connection() { return connection_; }

private:
    QString name_;
    QDBusConnection connection_;
    QThread thread_;
    std::unique_ptr<FakeWatcher> watcher_;
    bool dropped_ = false;
};

}  // namespace mv::test
