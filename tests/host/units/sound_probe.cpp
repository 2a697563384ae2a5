// Plays ClickSound N times at once through SoundPlayer and reports, one line
// each, what became of every clip. The sound tests run it in a process of its
// own so that each run meets the audio server it is given (Qt connects to the
// server once per process).
//
//   mv_sound_probe COUNT [WAV-FILE]
// plays ClickSound, or the given file, and prints:
//   play returned R in T ms          (once per clip)
//   finished WRITTEN PLAYED          (once per clip, as it ends)
//   loop ticks N                     (event-loop turns while the clips played)
//   active A                         (clips still counted when it gave up or ended)
// and exits 0 when every clip finished within the bound, 1 otherwise.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "assets/assets.h"
#include "host/qt/sound_player.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 1;
    std::vector<std::uint8_t> clip(mv::assets::ClickSound.begin(), mv::assets::ClickSound.end());
    if (argc > 2) {
        QFile file(QString::fromLocal8Bit(argv[2]));
        if (!file.open(QIODevice::ReadOnly)) return 2;
        const QByteArray bytes = file.readAll();
        clip.assign(bytes.begin(), bytes.end());
    }
    constexpr int kBoundMs = 20'000;

    mv::SoundPlayer player;
    int finished = 0;
    QObject::connect(&player, &mv::SoundPlayer::finished, &app, [&](std::uint32_t written, std::uint32_t played) {
        std::printf("finished %u %u\n", written, played);
        if (++finished == count) app.quit();
    });

    for (int i = 0; i < count; ++i) {
        QElapsedTimer call;
        call.start();
        // From a copy that is gone when play returns: the player keeps its own.
        auto copy = std::make_unique<std::vector<std::uint8_t>>(clip);
        const bool started = player.play(mv::Bytes(copy->data(), copy->size()));
        copy.reset();
        std::printf("play returned %d in %lld ms\n", started ? 1 : 0, static_cast<long long>(call.elapsed()));
    }

    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(5);
    QTimer::singleShot(kBoundMs, &app, &QCoreApplication::quit);
    if (finished < count) app.exec();

    std::printf("loop ticks %d\n", ticks);
    std::printf("active %d\n", player.activeSinks());
    std::fflush(stdout);
    return finished == count ? 0 : 1;
}
