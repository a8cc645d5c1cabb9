#!/usr/bin/env python3
"""Loudness of the game's sound clips, as the synthesiser writes them.

    tools/scripts/clip_loudness.py build/debug/frostpop glass1 glass2 glass3 glass4

Renders every clip with --render-audio into a temporary folder and prints, per named clip (all
when none is named): peak (dBFS), plain RMS over the clip (dBFS) and K-weighted loudness over the
clip (LUFS, the measure the breaks are levelled by), then the spread of each over the clips shown.
"""
import argparse
import array
import math
import subprocess
import tempfile
import wave
from pathlib import Path


def biquad(x, b, a):
    y, x1, x2, y1, y2 = [0.0] * len(x), 0.0, 0.0, 0.0, 0.0
    for i, v in enumerate(x):
        o = b[0] * v + b[1] * x1 + b[2] * x2 - a[1] * y1 - a[2] * y2
        x2, x1, y2, y1 = x1, v, y1, o
        y[i] = o
    return y


def k_weighted(x, rate):
    # The two stages of the loudness meters' K-weighting, designed for `rate`.
    k = math.tan(math.pi * 1681.974450955533 / rate)
    q, vh = 0.7071752369554196, 10 ** (3.999843853973347 / 20)
    vb, a0 = vh ** 0.4996667741545416, 1 + k / q + k * k
    x = biquad(x, [(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0],
               [1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0])
    k, q = math.tan(math.pi * 38.13547087602444 / rate), 0.5003270373238773
    a0 = 1 + k / q + k * k
    return biquad(x, [1, -2, 1], [1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0])


def measure(path):
    with wave.open(str(path)) as w:
        rate, channels, n = w.getframerate(), w.getnchannels(), w.getnframes()
        data = array.array("h", w.readframes(n))
    chans = [[data[i] / 32768 for i in range(c, len(data), channels)] for c in range(channels)]
    peak = max(abs(v) for ch in chans for v in ch)
    rms = math.sqrt(sum(v * v for ch in chans for v in ch) / len(data))
    power = sum(sum(v * v for v in k_weighted(ch, rate)) for ch in chans) / n
    return 20 * math.log10(peak), 20 * math.log10(rms), -0.691 + 10 * math.log10(power)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("clips", nargs="*")
    args = ap.parse_args()
    with tempfile.TemporaryDirectory() as out:
        subprocess.run([args.binary, "--render-audio", out], check=True, stdout=subprocess.DEVNULL)
        names = args.clips or sorted(p.stem for p in Path(out).glob("*.wav"))
        rows = [(name, *measure(Path(out) / f"{name}.wav")) for name in names]
    for name, peak, rms, lufs in rows:
        print(f"{name:10s} peak {peak:7.2f} dBFS   rms {rms:7.2f} dBFS   loudness {lufs:7.2f} LUFS")
    if len(rows) > 1:
        spread = [max(r[i] for r in rows) - min(r[i] for r in rows) for i in (1, 2, 3)]
        print(f"{'spread':10s} peak {spread[0]:7.2f} dB     rms {spread[1]:7.2f} dB     loudness {spread[2]:7.2f} dB")


if __name__ == "__main__":
    main()
