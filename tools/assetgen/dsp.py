"""Plain-Python signal helpers for the sound synthesis (no numpy on the
build machines): filters, a 2x resampler and level conversions."""

import math


def db_to_gain(db):
    return 10.0 ** (db / 20.0)


def one_pole_lowpass(x, cutoff, rate):
    a = math.exp(-2.0 * math.pi * cutoff / rate)
    out, y = [], 0.0
    for v in x:
        y = (1.0 - a) * v + a * y
        out.append(y)
    return out


def biquad_lowpass(x, cutoff, rate, q=0.7071):
    """Second-order Butterworth-style low-pass (RBJ cookbook)."""
    w = 2.0 * math.pi * cutoff / rate
    alpha = math.sin(w) / (2.0 * q)
    cw = math.cos(w)
    b0, b1, b2 = (1 - cw) / 2, 1 - cw, (1 - cw) / 2
    a0, a1, a2 = 1 + alpha, -2 * cw, 1 - alpha
    b0, b1, b2, a1, a2 = b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0
    out = []
    x1 = x2 = y1 = y2 = 0.0
    for v in x:
        y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, v, y1, y
        out.append(y)
    return out


def _half_band_taps(count):
    """Weights for the in-between samples of a 2x upsampler: a windowed
    sinc sampled at half-sample offsets, Blackman window."""
    taps = []
    for k in range(count):
        t = k + 0.5
        sinc = math.sin(math.pi * t) / (math.pi * t)
        u = t / (count + 0.5)
        window = 0.42 + 0.5 * math.cos(math.pi * u) + 0.08 * math.cos(2 * math.pi * u)
        taps.append(sinc * window)
    scale = 0.5 / sum(taps)
    return [v * scale for v in taps]


def upsample2(x, taps=24):
    """Twice the sample rate: the original samples stay, the new ones in
    between are interpolated, so nothing lands above the old Nyquist band."""
    h = _half_band_taps(taps)
    n = len(x)
    padded = [0.0] * taps + list(x) + [0.0] * (taps + 1)
    out = []
    for i in range(n):
        j = i + taps
        out.append(x[i])
        acc = 0.0
        for k, w in enumerate(h):
            acc += w * (padded[j - k] + padded[j + 1 + k])
        out.append(acc)
    return out


def peak(x):
    return max(abs(v) for v in x) if x else 0.0


def to_int16(x, scale=32767.0):
    return [int(math.floor(v * scale + 0.5)) for v in x]
