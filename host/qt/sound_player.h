// Plays WAV clips through Qt Multimedia. Each clip gets its own audio sink, so
// clips started together play together and none cuts another short.
//
// Everything that talks to the audio server runs on a thread of its own: the
// first connection to the server and opening a stream can block (an audio
// server that does not answer), and the event loop must never wait for it.
#pragma once

#include <QObject>

#include <cstdint>
#include <memory>

#include "host/host.h"

namespace mv {

class SoundPlayer : public QObject {
    Q_OBJECT
public:
    explicit SoundPlayer(QObject* parent = nullptr);
    ~SoundPlayer() override;

    // Starts a complete WAV file and returns at once. The samples are copied,
    // so `wav` need only live for the call. Returns false for a file it cannot
    // play (malformed, unsupported, no samples); true once the clip is handed
    // to the audio thread. With no audio device the clip plays as silence:
    // it still finishes, with nothing written.
    bool play(Bytes wav);

    // Clips handed over and not yet finished.
    int activeSinks() const;

signals:
    // A clip has ended and its sink is gone. framesWritten: the clip's frames
    // handed to the audio device; framesPlayed: how many of them the device
    // reported as played before the sink was stopped (fewer only when the
    // device stalled or failed).
    void finished(std::uint32_t framesWritten, std::uint32_t framesPlayed);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace mv
