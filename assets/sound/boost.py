"""Boost: a thump, then a rising tone and a rush of air that lift together."""
import numpy as np

from synth import dsp

SOUND = {"file": "boost.ogg", "kind": "effect", "loop": False}


def render(sr):
    n = dsp.samples(1.3, sr)
    t = dsp.seconds(n, sr)
    rise = 140 * 2 ** (2.2 * np.clip(t / 1.0, 0, 1))
    tone = dsp.additive(rise, n, dsp.saw_amps(9, 1.3), sr)
    tone += 0.6 * dsp.additive(rise * 1.006, n, dsp.saw_amps(9, 1.3), sr)
    tone = dsp.fft_filter(tone, dsp.lowpass(2400, 2), sr)
    tone *= dsp.env_points(n, [(0, 0), (0.05, 0.6), (0.9, 1.0), (1.3, 0)], sr)
    centre = lambda tt: 500 + 3500 * np.clip(tt / 1.0, 0, 1)
    air = dsp.stft_filter(dsp.noise(n, 606), lambda tt, f: np.exp(-0.5 * (np.log2(np.maximum(f, 1) / centre(tt)) / 0.8) ** 2), sr)
    air *= dsp.env_points(n, [(0, 0), (0.15, 0.5), (0.95, 1.0), (1.3, 0)], sr)
    thump = dsp.sine(60 + 80 * np.exp(-t / 0.03), n, 0.0, sr) * dsp.env_perc(n, 0.002, 0.09, sr)
    return 0.5 * tone / dsp.peak(tone) + 0.45 * air / dsp.peak(air) + 0.7 * thump
