"""A new best: a bright rising arpeggio (C5, E5, G5, C6) of bell tones that
ring into each other, about two thirds of a second, cheerful and short."""
import numpy as np

from synth import dsp

SOUND = {"file": "newbest.ogg", "kind": "effect", "loop": False}


def bell(freq, n, sr):
    out = np.zeros(n)
    for ratio, amp, decay in ((1.0, 1.0, 0.22), (2.0, 0.3, 0.12), (3.0, 0.1, 0.06), (4.2, 0.05, 0.04)):
        out += amp * dsp.sine(freq * ratio, n, 0.0, sr) * dsp.env_perc(n, 0.002, decay, sr)
    return out


def render(sr):
    n = dsp.samples(0.7, sr)
    mix = np.zeros(n)
    for i, freq in enumerate((523.25, 659.25, 783.99, 1046.5)):
        at = dsp.samples(0.075 * i, sr)
        mix[at:] += (0.7 + 0.1 * i) * bell(freq, n - at, sr)
    return dsp.fft_filter(mix, dsp.lowpass(8000, 2), sr)
