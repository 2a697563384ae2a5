"""RIFF WAVE files of the minimal 44-byte layout: RIFF header, a 16-byte
fmt chunk, and a data chunk that runs to the end of the file."""

import struct


def wav_bytes(channels, rate, bits, data):
    """The complete file for PCM sample bytes.

    An odd-length data chunk stays the last thing in the file and gets no
    pad byte, and the RIFF size counts none, so the file's length is 44 plus
    the data's length.
    """
    align = channels * bits // 8
    header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE"
    header += b"fmt " + struct.pack("<IHHIIHH", 16, 1, channels, rate, rate * align, align, bits)
    header += b"data" + struct.pack("<I", len(data))
    return header + data


def pcm16(samples):
    """Little-endian 16-bit bytes from integer samples (clipped)."""
    return struct.pack(f"<{len(samples)}h", *(max(-32768, min(32767, s)) for s in samples))


def pcm8(samples):
    """Unsigned 8-bit bytes (128 is silence) from integer samples (clipped)."""
    return bytes(max(0, min(255, s)) for s in samples)
