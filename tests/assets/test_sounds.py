"""The three sounds: minimal 44-byte RIFF WAVE layout, formats, lengths, and
what they sound like, read with Python's wave module and a plain header read."""

import io
import math
import struct
import unittest
import wave

from readers import asset, fft, wav_header

# name: file length, RIFF size, channels, rate, byte rate, align, bits, data bytes, frames
SOUNDS = {
    "ClickSound.wav": (5029, 5021, 1, 22050, 22050, 1, 8, 4985, 4985),
    "ExitSound.wav": (24746, 24738, 1, 22050, 44100, 2, 16, 24702, 12351),
    "StartupSound.wav": (820268, 820260, 2, 44100, 176400, 4, 16, 820224, 205056),
}


def mono16(data, channel=0, channels=1):
    count = (len(data) - 44) // 2
    values = struct.unpack_from(f"<{count}h", data, 44)
    return list(values[channel::channels])


def rms_db(values):
    if not values:
        return -200.0
    r = math.sqrt(sum(v * v for v in values) / len(values)) / 32768.0
    return 20 * math.log10(r) if r > 0 else -200.0


def peak_db(values):
    return 20 * math.log10(max(abs(v) for v in values) / 32768.0)


def fundamental(values, rate, low=250.0, high=700.0):
    """Pitch by autocorrelation over a lag range."""
    best, best_lag = -1e30, None
    for lag in range(int(rate / high), int(rate / low) + 1):
        c = sum(values[i] * values[i + lag] for i in range(len(values) - lag))
        if c > best:
            best, best_lag = c, lag
    return rate / best_lag


def seconds(values, rate, start, end):
    return values[int(start * rate):int(end * rate)]


class Layout(unittest.TestCase):
    def test_header_and_lengths(self):
        for name, (length, riff_size, channels, rate, byte_rate, align, bits, data_size, frames) in SOUNDS.items():
            with self.subTest(name):
                data = asset(name)
                h = wav_header(data)
                self.assertEqual(len(data), length)
                self.assertEqual((h["riff"], h["wave"], h["fmt"], h["fmt_size"], h["data_id"]),
                                 (b"RIFF", b"WAVE", b"fmt ", 16, b"data"))
                self.assertEqual(h["riff_size"], riff_size)
                self.assertEqual(h["riff_size"], len(data) - 8)
                self.assertEqual((h["tag"], h["channels"], h["rate"], h["byte_rate"], h["align"], h["bits"]),
                                 (1, channels, rate, byte_rate, align, bits))
                # The data chunk is the last and only other chunk: it runs to the end.
                self.assertEqual(h["data_size"], data_size)
                self.assertEqual(44 + h["data_size"], len(data))
                self.assertEqual(h["data_size"] // align, frames)

    def test_wave_module_reads_every_frame(self):
        for name, (*_, frames) in SOUNDS.items():
            with self.subTest(name):
                with wave.open(io.BytesIO(asset(name))) as w:
                    self.assertEqual(w.getnframes(), frames)
                    self.assertEqual(len(w.readframes(frames + 10)), frames * w.getsampwidth() * w.getnchannels())

    def test_click_has_odd_data_and_no_pad_byte(self):
        data = asset("ClickSound.wav")
        self.assertEqual(wav_header(data)["data_size"] % 2, 1)
        # 4 + 24 + 8 + 4,985: the RIFF size counts no pad byte, and none follows.
        self.assertEqual(wav_header(data)["riff_size"], 4 + 24 + 8 + 4985)
        self.assertEqual(len(data), 8 + 5021)


class ClickSound(unittest.TestCase):
    def setUp(self):
        self.s = list(asset("ClickSound.wav")[44:])
        self.rate = 22050

    def test_silence_before_the_knock(self):
        self.assertTrue(all(v == 128 for v in self.s[:int(0.020 * self.rate)]))

    def test_knock_reaches_full_scale_near_40_ms(self):
        zeros, tops = self.s.count(0), self.s.count(255)
        self.assertTrue(10 <= zeros <= 80 and 10 <= tops <= 80, (zeros, tops))
        first = min(i for i, v in enumerate(self.s) if v in (0, 255)) / self.rate
        last = max(i for i, v in enumerate(self.s) if v in (0, 255)) / self.rate
        self.assertTrue(0.025 <= first <= 0.045 and 0.035 <= last <= 0.065, (first, last))

    def test_knock_rings_between_500_and_570_hz(self):
        part = self.s[int(0.025 * self.rate):int(0.090 * self.rate)]
        crossings = sum(1 for a, b in zip(part, part[1:]) if (a - 128) < 0 <= (b - 128))
        self.assertTrue(500 <= crossings / 0.065 <= 570, crossings / 0.065)

    def test_dies_away_and_stays_near_silent(self):
        tail = self.s[int(0.180 * self.rate):]
        self.assertLessEqual(max(abs(v - 128) for v in tail), 2)


class ExitSound(unittest.TestCase):
    def setUp(self):
        self.s = mono16(asset("ExitSound.wav"))
        self.rate = 22050

    def test_peak_12_db_below_full_scale(self):
        self.assertAlmostEqual(peak_db(self.s), -12.0, delta=1.0)

    def test_two_syllables_with_a_gap(self):
        first = rms_db(seconds(self.s, self.rate, 0.01, 0.09))
        gap = rms_db(seconds(self.s, self.rate, 0.105, 0.145))
        second = rms_db(seconds(self.s, self.rate, 0.17, 0.40))
        end = rms_db(seconds(self.s, self.rate, 0.50, 0.56))
        self.assertGreater(second, first, "the second syllable is the louder")
        self.assertGreater(first, gap + 20)
        self.assertGreater(second, end + 30, "faded out by 0.5 s")

    def test_fundamentals(self):
        cases = [("first syllable", 0.02, 0.08, 455.0), ("second syllable", 0.18, 0.32, 370.0)]
        for what, start, end, hz in cases:
            with self.subTest(what):
                f0 = fundamental(seconds(self.s, self.rate, start, end), self.rate)
                self.assertAlmostEqual(f0, hz, delta=20.0)


class StartupSound(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        data = asset("StartupSound.wav")
        cls.left = mono16(data, 0, 2)
        cls.right = mono16(data, 1, 2)
        cls.rate = 44100

    def test_channels_within_one_step(self):
        self.assertLessEqual(max(abs(a - b) for a, b in zip(self.left, self.right)), 1)

    def test_voice_peaks_one_db_below_full_scale(self):
        self.assertAlmostEqual(peak_db(self.left), -1.0, delta=0.5)
        # Held loud: many 50 ms stretches of the voice come near that peak.
        window = int(0.05 * self.rate)
        peaks = [peak_db(self.left[i:i + window]) for i in range(int(0.2 * self.rate), int(3.8 * self.rate), window)]
        self.assertGreaterEqual(sum(1 for p in peaks if p > -3.0), len(peaks) // 3)

    def test_voice_from_about_0_2_to_3_85_s_over_a_faint_bed(self):
        window = int(0.05 * self.rate)
        loud = [i / self.rate for i in range(0, len(self.left) - window, window)
                if rms_db(self.left[i:i + window]) > -30.0]
        self.assertAlmostEqual(loud[0], 0.2, delta=0.06)
        self.assertAlmostEqual(loud[-1] + 0.05, 3.85, delta=0.08)
        for what, start, end in (("before", 0.0, 0.17), ("after", 3.92, 4.2), ("at the end", 4.55, 4.65)):
            with self.subTest(what):
                self.assertAlmostEqual(rms_db(seconds(self.left, self.rate, start, end)), -40.0, delta=4.0)

    def test_almost_nothing_above_11_khz(self):
        n = 4096
        for start in (0.5, 1.7, 3.0):
            with self.subTest(start=start):
                part = self.left[int(start * self.rate):int(start * self.rate) + n]
                windowed = [v * (0.5 - 0.5 * math.cos(2 * math.pi * i / n)) for i, v in enumerate(part)]
                power = [abs(c) ** 2 for c in fft(windowed)[:n // 2]]
                cut = int(11000 * n / self.rate)
                self.assertLess(sum(power[cut:]) / sum(power), 1e-3)


if __name__ == "__main__":
    unittest.main()
