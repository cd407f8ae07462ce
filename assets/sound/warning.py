"""Height warning: three rounds of a two-tone call (D5, A4). Mellow odd
harmonics and a low cut-off keep it urgent without being shrill."""
import numpy as np

from synth import dsp

SOUND = {"file": "warning.ogg", "kind": "effect", "loop": False}


def beep(freq, length, sr):
    n = dsp.samples(length, sr)
    tone = dsp.additive(freq, n, dsp.odd_amps(9, 1.6), sr)
    env = dsp.env_points(n, [(0, 0), (0.008, 1), (length - 0.03, 0.8), (length, 0)], sr)
    return tone * env


def render(sr):
    n = dsp.samples(1.25, sr)
    out = np.zeros(n)
    for round_ in range(3):
        for j, freq in enumerate((587.33, 440.0)):
            at = dsp.samples(round_ * 0.42 + j * 0.2, sr)
            b = beep(freq, 0.17, sr)
            m = min(len(b), n - at)
            out[at : at + m] += b[:m]
    return dsp.fft_filter(out, dsp.chain(dsp.highpass(200, 2), dsp.lowpass(3000, 2)), sr)
