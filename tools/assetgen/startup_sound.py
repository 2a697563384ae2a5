"""StartupSound: 16-bit stereo at 44,100 Hz, 205,056 frames (4.65 s).

The product's name spoken by espeak-ng, held loud with its peaks 1 dB below
full scale from about 0.2 s to 3.85 s, over a faint noise bed 40 dB below
full scale that runs to the end. Everything is made at 22,050 Hz and
doubled, so nothing lies above 11 kHz; both channels carry the same samples.
"""

import math
import os
import random
import subprocess
import tempfile
import wave

from .dsp import biquad_lowpass, db_to_gain, one_pole_lowpass, peak, to_int16, upsample2
from .wav_file import pcm16, wav_bytes

RATE = 44100
FRAMES = 205056
VOICE_RATE = 22050
VOICE_START = 0.20
VOICE_LENGTH = 3.65
PEAK_DB = -1.0
BED_DB = -40.0
PHRASE = "Velmora乐团，Tarnwick影音客户端"
VOICE = "cmn"


def _espeak(speed):
    """The phrase spoken at a speed (words per minute), as floats in -1..1,
    leading and trailing silence trimmed."""
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "voice.wav")
        subprocess.run(["espeak-ng", "-v", VOICE, "-s", str(speed), "-w", path, PHRASE],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with wave.open(path, "rb") as w:
            if w.getframerate() != VOICE_RATE or w.getsampwidth() != 2 or w.getnchannels() != 1:
                raise SystemExit("espeak-ng gave an unexpected sample format")
            raw = w.readframes(w.getnframes())
    values = memoryview(raw).cast("h")
    loud = [i for i, v in enumerate(values) if abs(v) > 400]
    return [v / 32768.0 for v in values[loud[0]:loud[-1] + 1]]


def _voice():
    """The speed whose trimmed passage comes closest to VOICE_LENGTH."""
    best = None
    for speed in range(150, 221, 5):
        v = _espeak(speed)
        miss = abs(len(v) / VOICE_RATE - VOICE_LENGTH)
        if best is None or miss < best[0]:
            best = (miss, v)
    return best[1]


def _held(voice):
    """Loud and even: normalised, then softly saturated so most syllables
    reach near the top and none passes it."""
    scale = 1.0 / peak(voice)
    drive = 2.2
    top = math.tanh(drive)
    return [math.tanh(drive * v * scale) / top for v in voice]


def _bed(count):
    """Faint, dull noise: seeded, so every run gives the same samples."""
    rng = random.Random(44100)
    white = [rng.gauss(0.0, 1.0) for _ in range(count)]
    dull = one_pole_lowpass(white, 2500.0, VOICE_RATE)
    rms = math.sqrt(sum(v * v for v in dull) / count)
    return [v / rms for v in dull]


def samples():
    """The mono signal at 44,100 Hz as 16-bit integers."""
    half = FRAMES // 2
    voice = biquad_lowpass(_held(_voice()), 9500.0, VOICE_RATE)
    start = int(VOICE_START * VOICE_RATE)
    mix = [0.0] * half
    for i, v in enumerate(voice[: half - start]):
        mix[start + i] = v
    # The bed is set relative to the voice's final peak, so after the last
    # scaling it sits BED_DB below full scale.
    bed_level = db_to_gain(BED_DB) / db_to_gain(PEAK_DB) * peak(mix)
    for i, v in enumerate(_bed(half)):
        mix[i] += bed_level * v
    doubled = upsample2(mix)
    scale = db_to_gain(PEAK_DB) / peak(doubled)
    return to_int16([v * scale for v in doubled])


def startup_sound():
    mono = samples()
    stereo = [v for v in mono for _ in range(2)]
    return wav_bytes(2, RATE, 16, pcm16(stereo))
