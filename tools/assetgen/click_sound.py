"""ClickSound: 8-bit unsigned mono at 22,050 Hz, 4,985 frames. About 21 ms
of silence, then a short hard knock near 530 Hz that peaks at full scale
about 40 ms in (a few dozen samples clip at 0 and 255) and dies away within
about 150 ms; near-silence to the end."""

import math
import random

from .wav_file import pcm8, wav_bytes

RATE = 22050
FRAMES = 4985
ONSET = 0.021          # seconds of silence before the knock
PEAK_AFTER = 0.019     # the knock's envelope peaks this long after its onset
TONE = 530.0           # Hz, the body's ring
GAIN = 1.08          # a little over full scale, so the loudest cycles clip


def _envelope(tau):
    """Rises fast, peaks at PEAK_AFTER, decays to under 1 % by 150 ms."""
    if tau <= 0:
        return 0.0
    u = tau / PEAK_AFTER
    return u * math.exp(1.0 - u)


def samples():
    rng = random.Random(20230521)
    out = []
    for i in range(FRAMES):
        t = i / RATE
        tau = t - ONSET
        env = _envelope(tau)
        # The ring of the struck body plus a weaker overtone, and a brief
        # burst of noise at the moment of the hit.
        v = math.sin(2 * math.pi * TONE * tau) + 0.22 * math.sin(2 * math.pi * 2.71 * TONE * tau)
        v *= env * GAIN
        if 0 <= tau < 0.003:
            v += 0.25 * (1 - tau / 0.003) * (rng.random() * 2 - 1)
        out.append(max(0, min(255, 128 + int(math.floor(127.5 * v + 0.5)))) if tau > 0 else 128)
    return out


def click_sound():
    return wav_bytes(1, RATE, 8, pcm8(samples()))
