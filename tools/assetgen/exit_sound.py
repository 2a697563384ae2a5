"""ExitSound: 16-bit mono at 22,050 Hz, 12,351 frames (0.56 s). Two short
voiced syllables, a parting "bye-bye": the first up to about 0.1 s with a
fundamental near 455 Hz, then after a short gap a louder, lower one (near
370 Hz) from about 0.15 s that fades out by about 0.5 s. The peak lies
12 dB below full scale.

Made by additive synthesis: the harmonics of a falling fundamental, each
weighted by a vowel's formant resonances gliding from /a/ to /i/.
"""

import math

from .dsp import db_to_gain, peak, to_int16
from .raster import smoothstep
from .wav_file import pcm16, wav_bytes

RATE = 22050
FRAMES = 12351
PEAK_DB = -12.0

# start s, end s, f0 at start, f0 at end, loudness, fade-out length s
SYLLABLES = [
    (0.004, 0.100, 463.0, 447.0, 0.62, 0.018),
    (0.150, 0.500, 384.0, 356.0, 1.00, 0.200),
]

# Formants (centre Hz, bandwidth Hz) at the start and the end of each
# syllable: an open /a/ gliding to a closed /i/.
_A = [(850.0, 90.0), (1250.0, 110.0), (2700.0, 170.0)]
_I = [(330.0, 70.0), (2250.0, 120.0), (3000.0, 200.0)]


def _resonance(f, centre, bandwidth):
    r = f / centre
    return 1.0 / math.sqrt((1.0 - r * r) ** 2 + (f * bandwidth / (centre * centre)) ** 2)


def _syllable(out, start, end, f0a, f0b, loudness, fade):
    first, last = int(start * RATE), int(end * RATE)
    phases = {}
    for i in range(first, min(last, FRAMES)):
        t = (i - first) / (last - first)
        f0 = f0a + (f0b - f0a) * t
        glide = smoothstep(0.25, 0.85, t)
        formants = [(a[0] + (b[0] - a[0]) * glide, a[1] + (b[1] - a[1]) * glide) for a, b in zip(_A, _I)]
        attack = smoothstep(0.0, 0.012, (i - first) / RATE)
        release = 1.0 - smoothstep(end - fade, end, i / RATE)
        env = loudness * attack * release
        v = 0.0
        k = 1
        while k * f0 < 5000.0:
            f = k * f0
            gain = sum(_resonance(f, c, b) for c, b in formants) / k
            phases[k] = phases.get(k, 0.0) + 2.0 * math.pi * f / RATE
            v += gain * math.sin(phases[k])
            k += 1
        out[i] += env * v


def samples():
    out = [0.0] * FRAMES
    for syllable in SYLLABLES:
        _syllable(out, *syllable)
    scale = db_to_gain(PEAK_DB) / peak(out)
    return to_int16([v * scale for v in out])


def exit_sound():
    return wav_bytes(1, RATE, 16, pcm16(samples()))
