"""Button press: a short, soft tick with a little body."""
import numpy as np

from synth import dsp

SOUND = {"file": "click.ogg", "kind": "effect", "loop": False}


def render(sr):
    n = dsp.samples(0.08, sr)
    tick = dsp.sine(1500.0, n, 0.0, sr) * dsp.env_perc(n, 0.0005, 0.009, sr)
    body = dsp.sine(380.0 * (1 + 0.3 * np.exp(-dsp.seconds(n, sr) / 0.005)), n, 0.0, sr)
    body *= dsp.env_perc(n, 0.0008, 0.02, sr)
    snap = dsp.fft_filter(dsp.noise(n, 404), dsp.bandpass(3200, 0.6), sr) * dsp.env_perc(n, 0.0003, 0.0025, sr)
    return 0.6 * tick + 0.8 * body + 0.4 * snap / dsp.peak(snap)
