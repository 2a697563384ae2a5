#include "host/qt/sound_player.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QByteArray>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QThread>
#include <QTimer>
#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "host/qt/wav_reader.h"

namespace mv {
namespace {

// How often a playing clip is topped up; well under the device's buffer.
constexpr int kFeedIntervalMs = 10;
// The sink goes idle as soon as it has taken the last bytes, long before they
// are heard. A clip is only stopped once the device reports it played through,
// and this much (silence) more: between the server's timing reports, which
// come about every 100 ms, the played position is Qt's own estimate.
constexpr qint64 kTailMarginUs = 200'000;
// A device that stalls (suspended, a server that stopped answering) gets this
// long beyond the clip's length before the clip is given up. Generous: a busy
// machine can take seconds to connect a new stream, and giving up early cuts
// a clip that would have played; a stalled sink only costs its memory.
constexpr qint64 kStallAllowanceMs = 10'000;
// How long the owner waits for the audio thread at shutdown.
constexpr int kShutdownWaitMs = 3'000;

// What the audio thread shares with its owner. The owner may go away before a
// clip finishes, so the thread reaches it only through here.
struct Shared {
    std::atomic<int> active{0};
    std::atomic<bool> shuttingDown{false};
    std::mutex ownerMutex;
    SoundPlayer* owner = nullptr;

    // Counted out first, so that whoever hears of the last clip finds none active.
    void report(std::uint32_t framesWritten, std::uint32_t framesPlayed) {
        active.fetch_sub(1);
        std::lock_guard lock(ownerMutex);
        if (owner) emit owner->finished(framesWritten, framesPlayed);
    }
};

struct ClipRequest {
    QByteArray samples;
    QAudioFormat format;
    std::uint32_t frames = 0;
};

QAudioFormat FormatOf(const WavClip& clip) {
    QAudioFormat format;
    format.setSampleRate(static_cast<int>(clip.sampleRate));
    format.setChannelCount(clip.channels);
    format.setSampleFormat(clip.bitsPerSample == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
    return format;
}

// One clip on its own sink, fed in push mode: the sink's pull mode feeds only
// whole periods and can stop short of the device's start threshold with a
// short clip, so the clip would never be heard.
class Voice {
public:
    Voice(ClipRequest request, std::shared_ptr<Shared> shared)
        : request_(std::move(request)), shared_(std::move(shared)) {}

    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    // The sink's destructor runs the event loop, so it is only deleted from
    // AudioWorker::reap, never while the worker walks its list of voices.
    ~Voice() { delete sink_; }

    // Returns false when no sink could be opened (no device, no server).
    bool open() {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) return false;
        sink_ = new QAudioSink(device, request_.format);
        out_ = sink_->start();
        if (out_ == nullptr || sink_->error() != QAudio::NoError) return false;
        clock_.start();
        // Silence for after the clip, one device buffer long.
        const qsizetype frameBytes = request_.format.bytesPerFrame();
        const qsizetype padBytes = std::max<qsizetype>(sink_->bufferSize() / frameBytes, 1) * frameBytes;
        const char silent = request_.format.sampleFormat() == QAudioFormat::UInt8 ? char(0x80) : char(0);
        silence_ = QByteArray(padBytes, silent);
        return true;
    }

    // Tops the device up; returns true once the clip is over.
    bool feed() {
        if (sink_->state() == QAudio::StoppedState || sink_->error() == QAudio::FatalError ||
            sink_->error() == QAudio::IOError) {
            return true;
        }
        const qsizetype frameBytes = request_.format.bytesPerFrame();
        qsizetype room = sink_->bytesFree() / frameBytes * frameBytes;
        const qsizetype total = request_.samples.size();
        if (written_ < total && room > 0) {
            const qint64 n = out_->write(request_.samples.constData() + written_, std::min(room, total - written_));
            if (n > 0) {
                written_ += n;
                room -= n;
            }
        }
        // Keep silence flowing behind the clip: it fills the device's start
        // threshold for a clip shorter than it and carries the last samples out.
        if (written_ == total && room > 0) out_->write(silence_.constData(), std::min(room, silence_.size()));

        const qint64 lengthUs = qint64(request_.frames) * 1'000'000 / request_.format.sampleRate();
        if (written_ == total && sink_->processedUSecs() >= lengthUs + kTailMarginUs) return true;
        return clock_.elapsed() > lengthUs / 1000 + kStallAllowanceMs;
    }

    // Stops the sink and tells the owner how far the clip got.
    void finish() {
        std::uint32_t writtenFrames = 0;
        std::uint32_t playedFrames = 0;
        if (sink_ != nullptr) {
            const qint64 frameBytes = request_.format.bytesPerFrame();
            writtenFrames = static_cast<std::uint32_t>(written_ / frameBytes);
            const qint64 processed = qint64(sink_->processedUSecs()) * request_.format.sampleRate() / 1'000'000;
            playedFrames = static_cast<std::uint32_t>(std::clamp<qint64>(processed, 0, writtenFrames));
            sink_->stop();
        }
        shared_->report(writtenFrames, playedFrames);
    }

private:
    ClipRequest request_;
    std::shared_ptr<Shared> shared_;
    QAudioSink* sink_ = nullptr;
    QIODevice* out_ = nullptr;   // owned by sink_
    QByteArray silence_;
    qint64 written_ = 0;         // bytes of the clip handed to the device
    QElapsedTimer clock_;
};

// Lives on the audio thread and owns every playing clip.
class AudioWorker : public QObject {
public:
    explicit AudioWorker(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {
        // A child, so that it moves to the audio thread with the worker.
        timer_ = new QTimer(this);
        timer_->setInterval(kFeedIntervalMs);
        timer_->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer_, &QTimer::timeout, this, [this] { tick(); });
    }

    void start(ClipRequest request) {
        if (shared_->shuttingDown.load()) return;   // the owner counts it no more
        auto voice = std::make_unique<Voice>(std::move(request), shared_);
        if (!voice->open()) {
            voice->finish();
            retire(std::move(voice));
            // No tick follows a clip that never opened (with no device none
            // ever does), so it is reaped here or kept until the end.
            reap();
            return;
        }
        voices_.push_back(std::move(voice));
        tick();
        if (!voices_.empty() && !timer_->isActive()) timer_->start();
    }

    // Stops every clip; called on the audio thread after its loop has ended.
    void shutdown() {
        timer_->stop();
        for (auto& voice : voices_) voice->finish();
        for (auto& voice : voices_) retire(std::move(voice));
        voices_.clear();
        reap();
    }

private:
    void tick() {
        for (std::size_t i = 0; i < voices_.size();) {
            if (voices_[i]->feed()) {
                voices_[i]->finish();
                retire(std::move(voices_[i]));
                voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
        if (voices_.empty()) timer_->stop();
        reap();
    }

    void retire(std::unique_ptr<Voice> voice) { finished_.push_back(std::move(voice)); }

    // Deleting a sink runs the event loop (Qt's audio backend does), which can
    // start or finish other clips; so the list is taken before anything goes.
    void reap() {
        auto dead = std::exchange(finished_, {});
        dead.clear();
    }

    std::shared_ptr<Shared> shared_;
    QTimer* timer_ = nullptr;
    std::vector<std::unique_ptr<Voice>> voices_;
    std::vector<std::unique_ptr<Voice>> finished_;
};

// Runs the worker's event loop, then stops what still plays on this thread,
// where the sinks live.
class AudioThread : public QThread {
public:
    explicit AudioThread(AudioWorker* worker) : worker_(worker) {}

protected:
    void run() override {
        exec();
        worker_->shutdown();
        delete worker_;
    }

private:
    AudioWorker* worker_;
};

}  // namespace

struct SoundPlayer::State {
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();
    AudioWorker* worker = nullptr;   // deleted by the audio thread
    AudioThread* thread = nullptr;   // left alive, never deleted, if it hangs at shutdown
};

SoundPlayer::SoundPlayer(QObject* parent) : QObject(parent), state_(std::make_unique<State>()) {
    state_->shared->owner = this;
    state_->worker = new AudioWorker(state_->shared);
    state_->thread = new AudioThread(state_->worker);
    state_->thread->setObjectName(QStringLiteral("mv-audio"));
    state_->worker->moveToThread(state_->thread);
    state_->thread->start();
}

SoundPlayer::~SoundPlayer() {
    {
        std::lock_guard lock(state_->shared->ownerMutex);
        state_->shared->owner = nullptr;
    }
    state_->shared->shuttingDown.store(true);
    state_->thread->quit();
    if (state_->thread->wait(QDeadlineTimer(kShutdownWaitMs))) {
        delete state_->thread;
    } else {
        // The thread is stuck inside the audio backend. Deleting a running
        // QThread aborts the program, and waiting could last for ever, so it
        // is left behind; the shared state it holds keeps it safe.
        qWarning("audio thread did not stop; leaving it");
    }
}

bool SoundPlayer::play(Bytes wav) {
    const std::optional<WavClip> clip = ReadWav(wav);
    if (!clip || clip->frames == 0) return false;
    ClipRequest request;
    request.samples = QByteArray(reinterpret_cast<const char*>(clip->samples.data()),
                                 static_cast<qsizetype>(clip->samples.size()));
    request.format = FormatOf(*clip);
    request.frames = clip->frames;
    state_->shared->active.fetch_add(1);
    QMetaObject::invokeMethod(
        state_->worker, [worker = state_->worker, request = std::move(request)]() mutable {
            worker->start(std::move(request));
        },
        Qt::QueuedConnection);
    return true;
}

int SoundPlayer::activeSinks() const { return state_->shared->active.load(); }

}  // namespace mv
