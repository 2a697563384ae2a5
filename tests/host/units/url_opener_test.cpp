#include "host/qt/url_opener.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

namespace mv {
namespace {

// This process's environment with another PATH: what xdg-open is handed.
QProcessEnvironment WithPath(const QString& path) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), path);
    return environment;
}

// Sets a variable of this process for one test.
class LiveVariable {
public:
    LiveVariable(const char* name, const QByteArray& value)
        : name_(name), saved_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
        qputenv(name, value);
    }
    ~LiveVariable() {
        if (had_)
            qputenv(name_, saved_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    QByteArray saved_;
    bool had_;
};

// Children of this process that have not been reaped or are still running.
int ChildProcesses() {
    int children = 0;
    const QString self = QString::number(::getpid());
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat("/proc/" + pid + "/stat");
        if (!stat.open(QIODevice::ReadOnly)) continue;
        // pid (name) state ppid ...: the name may hold spaces, so read after its ')'.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1] == self.toLatin1()) ++children;
    }
    return children;
}

class UrlOpenerTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bin_.isValid());
        record_ = bin_.filePath("arguments");
        // Writes its arguments NUL-terminated, and its environment beside
        // them, then renames the arguments into place so the test never
        // reads either half written.
        QFile script(bin_.filePath("xdg-open"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        const QByteArray record = record_.toUtf8();
        script.write("#!/bin/sh\n/usr/bin/env -0 > '" + record + ".environment'\nprintf '%s\\0' \"$@\" > '" +
                     record + ".part'\n/bin/mv '" + record + ".part' '" + record + "'\n");
        script.close();
        ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    // What the fake xdg-open received, once it has run.
    std::string ReceivedArguments() {
        const QDeadlineTimer deadline(20'000);
        while (!QFileInfo::exists(record_) && !deadline.hasExpired()) QThread::msleep(10);
        QFile f(record_);
        if (!f.open(QIODevice::ReadOnly)) return "[xdg-open never ran]";
        const QByteArray bytes = f.readAll();
        f.close();
        f.remove();
        return bytes.toStdString();
    }

    // The environment the fake xdg-open ran with; call after
    // ReceivedArguments.
    QProcessEnvironment ReceivedEnvironment() {
        QFile f(record_ + ".environment");
        QProcessEnvironment environment;
        if (!f.open(QIODevice::ReadOnly)) return environment;
        for (const QByteArray& entry : f.readAll().split('\0')) {
            const qsizetype equals = entry.indexOf('=');
            if (equals > 0)
                environment.insert(QString::fromUtf8(entry.left(equals)), QString::fromUtf8(entry.mid(equals + 1)));
        }
        return environment;
    }

    QString fakePath() const { return bin_.path() + ":/usr/bin:/bin"; }

    QTemporaryDir bin_;
    QString record_;
};

class HandsAddressOver : public UrlOpenerTest, public testing::WithParamInterface<const char*> {};

TEST_P(HandsAddressOver, AsOneUnchangedArgument) {
    const std::string address = GetParam();
    ASSERT_TRUE(OpenUrlInBrowser(address, WithPath(fakePath())));
    EXPECT_EQ(ReceivedArguments(), address + '\0');
    // Nothing is left for this process to reap.
    const QDeadlineTimer deadline(20'000);
    while (ChildProcesses() > 0 && !deadline.hasExpired()) QThread::msleep(10);
    EXPECT_EQ(ChildProcesses(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    UrlOpener, HandsAddressOver,
    testing::Values("http://www.tarnwick.example",
                    "http://chat.messenger.example/msgrd?v=3&uin=800012345&site=qq&menu=yes",
                    "http://www.tarnwick.example/a b;c&d=$(id)`id`|e>f",
                    "http://bbs.tarnwick.example/'quoted' \"double\" \\back *?[x]",
                    "http://www.tarnwick.example/音乐?q=%E9%9F%B3",
                    "-not-an-option"));

// The browser runs with the environment handed over (the one the client was
// started with), not with what the client set in its own since.
TEST_F(UrlOpenerTest, XdgOpenRunsWithTheEnvironmentHandedOver) {
    QProcessEnvironment handed;
    handed.insert("PATH", fakePath());
    handed.insert("HOME", QDir::tempPath());
    handed.insert("QTWEBENGINE_CHROMIUM_FLAGS", "--proxy-server=http://127.0.0.1:9");
    handed.insert("MV_FROM_THE_START", "kept as it was");
    const LiveVariable flags("QTWEBENGINE_CHROMIUM_FLAGS", "--proxy-server=http://127.0.0.1:9 --disable-gpu");
    const LiveVariable integration("QT_XCB_GL_INTEGRATION", "none");
    const LiveVariable marker("MV_FROM_THE_START", "changed since");

    ASSERT_TRUE(OpenUrlInBrowser("http://www.tarnwick.example", handed));
    ASSERT_EQ(ReceivedArguments(), std::string("http://www.tarnwick.example") + '\0');
    const QProcessEnvironment received = ReceivedEnvironment();
    for (const QString& name : handed.keys()) EXPECT_EQ(received.value(name), handed.value(name)) << name.toStdString();
    EXPECT_FALSE(received.contains("QT_XCB_GL_INTEGRATION"));
}

TEST_F(UrlOpenerTest, WithoutXdgOpenOnPathNothingStarts) {
    QTemporaryDir emptyBin;
    ASSERT_TRUE(emptyBin.isValid());
    EXPECT_FALSE(OpenUrlInBrowser("http://www.tarnwick.example", WithPath(emptyBin.path())));
}

TEST_F(UrlOpenerTest, RefusesAddressesThatCannotTravelUnchanged) {
    const QProcessEnvironment environment = WithPath(fakePath());
    EXPECT_FALSE(OpenUrlInBrowser(std::string_view("http://a.example/\0b", 19), environment));
    EXPECT_FALSE(OpenUrlInBrowser("http://a.example/\xff\xfe", environment));
}

}  // namespace
}  // namespace mv
