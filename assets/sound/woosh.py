"""Woosh: air swept past, its band rising to a peak and falling away."""
import numpy as np

from synth import dsp

SOUND = {"file": "woosh.ogg", "kind": "effect", "loop": False}


def render(sr):
    n = dsp.samples(0.7, sr)
    swell = dsp.env_points(n, [(0, 0), (0.28, 1), (0.7, 0)], sr) ** 1.5
    centre = lambda tt: 450 + 2100 * np.exp(-(((tt - 0.3) / 0.16) ** 2))
    shape = lambda tt, f: np.exp(-0.5 * (np.log2(np.maximum(f, 1) / centre(tt)) / 0.7) ** 2)
    air = dsp.stft_filter(dsp.noise(n, 505), shape, sr)
    return air * swell
