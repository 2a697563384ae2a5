#include "host/qt/url_opener.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

namespace mv {
namespace {

// Replaces PATH for one test.
class PathOverride {
public:
    explicit PathOverride(const QByteArray& path) : saved_(qgetenv("PATH")) { qputenv("PATH", path); }
    ~PathOverride() { qputenv("PATH", saved_); }

private:
    QByteArray saved_;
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
        // Writes its arguments NUL-terminated, then renames the file into
        // place so the test never reads it half written.
        QFile script(bin_.filePath("xdg-open"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s\\0' \"$@\" > '" + record_.toUtf8() + ".part'\n/bin/mv '" +
                     record_.toUtf8() + ".part' '" + record_.toUtf8() + "'\n");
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

    QTemporaryDir bin_;
    QString record_;
};

class HandsAddressOver : public UrlOpenerTest, public testing::WithParamInterface<const char*> {};

TEST_P(HandsAddressOver, AsOneUnchangedArgument) {
    const std::string address = GetParam();
    {
        const PathOverride path(bin_.path().toUtf8() + ":/usr/bin:/bin");
        ASSERT_TRUE(OpenUrlInBrowser(address));
    }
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

TEST_F(UrlOpenerTest, WithoutXdgOpenOnPathNothingStarts) {
    QTemporaryDir emptyBin;
    ASSERT_TRUE(emptyBin.isValid());
    const PathOverride path(emptyBin.path().toUtf8());
    EXPECT_FALSE(OpenUrlInBrowser("http://www.tarnwick.example"));
}

TEST_F(UrlOpenerTest, RefusesAddressesThatCannotTravelUnchanged) {
    const PathOverride path(bin_.path().toUtf8() + ":/usr/bin:/bin");
    EXPECT_FALSE(OpenUrlInBrowser(std::string_view("http://a.example/\0b", 19)));
    EXPECT_FALSE(OpenUrlInBrowser("http://a.example/\xff\xfe"));
}

}  // namespace
}  // namespace mv
