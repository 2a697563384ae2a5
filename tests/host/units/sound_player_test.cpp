/*
 * Tests SoundPlayer in two ways. In this process, clips it cannot parse must be refused without
 * leaving a sink counted or emitting finished. Playback itself runs in the separate probe program,
 * started with a chosen environment, and RunProbe turns the probe's printed lines into a
 * ProbeResult. One run points the probe at a socket where no server listens; the other points it
 * at a private pulseaudio started by PrivateAudioServer, and that test is skipped when the server
 * cannot start.
 */
#include "host/qt/sound_player.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "assets/assets.h"

namespace mv {
namespace {

// --- in this process: clips that never reach the audio thread ----------------

TEST(SoundPlayer, RefusesWhatItCannotPlay) {
    SoundPlayer player;
    QSignalSpy finished(&player, &SoundPlayer::finished);
    const std::vector<std::uint8_t> notWav(64, 0x52);
    // Cut at 30 bytes, which ends inside the header.
    std::vector<std::uint8_t> cutHeader(assets::ClickSound.begin(), assets::ClickSound.begin() + 30);
    // A well-formed file whose data chunk is empty: nothing to play.
    std::vector<std::uint8_t> noFrames(assets::ClickSound.begin(), assets::ClickSound.begin() + 44);
    // In the usual 44-byte layout, bytes 40 to 43 hold the data chunk's size, so zeroing them
    // leaves a header with no frames.
    noFrames[40] = noFrames[41] = noFrames[42] = noFrames[43] = 0;

    EXPECT_FALSE(player.play(Bytes{}));
    EXPECT_FALSE(player.play(Bytes(notWav.data(), notWav.size())));
    EXPECT_FALSE(player.play(Bytes(cutHeader.data(), cutHeader.size())));
    EXPECT_FALSE(player.play(Bytes(noFrames.data(), noFrames.size())));
    EXPECT_EQ(player.activeSinks(), 0);
    // Lets any queued finished signal arrive before the count, because a refused clip must never
    // report an end.
    QCoreApplication::processEvents();
    EXPECT_EQ(finished.count(), 0);
}

// --- in a process of its own, against a given audio server ---------------------

struct ProbeResult {
    // The -1 defaults and the empty lists remain when the probe hung, crashed or never printed the
    // matching line.
    int exitCode = -1;
    std::vector<bool> playReturned;
    std::vector<qint64> playMs;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> finished;   // written, played
    int loopTicks = -1;
    int active = -1;
    QString output;
};

// Runs the probe with the clip count as its argument and parses its merged output. Sixty seconds
// is longer than the probe's own 20-second bound, so a hang shows up as exit code -1 together with
// a note appended to the output.
ProbeResult RunProbe(int clips, const QProcessEnvironment& environment) {
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(QStringLiteral(MV_SOUND_PROBE), {QString::number(clips)});
    ProbeResult result;
    if (!probe.waitForFinished(60'000)) {
        probe.kill();
        probe.waitForFinished();
        result.output = QString::fromLocal8Bit(probe.readAll()) + "\n[probe did not end]";
        return result;
    }
    result.exitCode = probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -1;
    result.output = QString::fromLocal8Bit(probe.readAll());
    for (const QString& line : result.output.split('\n')) {
        const QStringList w = line.split(' ');
        // Lines are told apart by word count and first word: "play returned 1 in 3 ms" has six
        // words, with R at index 2 and T at index 4; "finished 4985 4985" and "loop ticks N" have
        // three; "active 0" has two.
        if (w.size() == 6 && w[0] == "play") {
            result.playReturned.push_back(w[2] == "1");
            result.playMs.push_back(w[4].toLongLong());
        } else if (w.size() == 3 && w[0] == "finished") {
            result.finished.emplace_back(w[1].toUInt(), w[2].toUInt());
        } else if (w.size() == 3 && w[0] == "loop") {
            result.loopTicks = w[2].toInt();
        } else if (w.size() == 2 && w[0] == "active") {
            result.active = w[1].toInt();
        }
    }
    return result;
}

// An environment in which the audio library finds no server of the machine's:
// its own runtime and home folders, and the given server address.
QProcessEnvironment AudioEnvironment(const QTemporaryDir& home, const QString& server) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_RUNTIME_DIR", home.path());
    env.insert("PULSE_SERVER", server);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

// The address names a socket file that nothing creates. Each play must return within 2 seconds,
// and both clips must still end with 0 frames written and 0 played and no sink left counted; the
// value play returned is not checked.
TEST(SoundPlayer, WithNoAudioServerClipsEndInSilenceAndNothingBlocks) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const ProbeResult r = RunProbe(2, AudioEnvironment(home, "unix:" + home.filePath("no-server-here")));
    SCOPED_TRACE(r.output.toStdString());
    ASSERT_EQ(r.exitCode, 0);
    ASSERT_EQ(r.playReturned.size(), 2u);
    for (qint64 ms : r.playMs) EXPECT_LT(ms, 2000) << "play waited for the absent server";
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> silence(2, {0u, 0u});
    EXPECT_EQ(r.finished, silence);
    EXPECT_EQ(r.active, 0);
}

// A PulseAudio server of the test's own with one null sink, on a socket in a
// private folder; stopped when the test ends.
class PrivateAudioServer {
public:
    // Asks the server to stop, and kills it if it has not ended within 5 seconds.
    ~PrivateAudioServer() {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(5'000)) {
                process_.kill();
                process_.waitForFinished();
            }
        }
    }

    // Returns why it could not start, or an empty text.
    QString start(const QTemporaryDir& home) {
        const QString program = QStandardPaths::findExecutable("pulseaudio");
        if (program.isEmpty()) return "pulseaudio is not installed";
        socket_ = home.filePath("native");
        // The server gets the same home and runtime folders as the probe, and no PULSE_SERVER of
        // its own.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("XDG_RUNTIME_DIR", home.path());
        env.remove("PULSE_SERVER");
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        // The options keep the server running while idle, skip its default configuration (-n),
        // give it a null sink, and have it listen on socket_ with anonymous access.
        process_.start(program, {"--daemonize=no", "--use-pid-file=no", "--system=no", "--exit-idle-time=-1",
                                 "-n", "--log-target=stderr", "--load=module-null-sink sink_name=mv_test_sink",
                                 "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket_});
        if (!process_.waitForStarted(10'000)) return "pulseaudio did not start";
        const QDeadlineTimer deadline(15'000);
        // The socket file appearing is taken to mean the server is ready. Between checks it waits
        // 50 ms on the server's output, and it gives up if the server exits or 15 seconds pass.
        while (!QFileInfo::exists(socket_)) {
            if (process_.state() == QProcess::NotRunning || deadline.hasExpired()) {
                return "pulseaudio did not open its socket: " + QString::fromLocal8Bit(process_.readAll());
            }
            process_.waitForReadyRead(50);
        }
        return {};
    }

    QString address() const { return "unix:" + socket_; }

private:
    QProcess process_;
    QString socket_;
};

TEST(SoundPlayer, TwoClicksAtOncePlayEveryFrame) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // Declared after home, so the server is stopped before its folder is removed.
    PrivateAudioServer server;
    if (const QString why = server.start(home); !why.isEmpty()) GTEST_SKIP() << "no audio server: " << why.toStdString();

    const ProbeResult r = RunProbe(2, AudioEnvironment(home, server.address()));
    SCOPED_TRACE(r.output.toStdString());
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.playReturned, std::vector<bool>(2, true));
    // Neither clip cuts the other, and the device reports each one played to
    // its last frame (4,985: the odd data chunk has no pad byte).
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> complete(2, {4985u, 4985u});
    EXPECT_EQ(r.finished, complete);
    EXPECT_EQ(r.active, 0);
}

}  // namespace
}  // namespace mv
