"""Refusal (too few coins): a soft, low "no" of two muted tones falling a
minor third (E4 then C#4), round and short, so it says no without scolding."""
import numpy as np

from synth import dsp

SOUND = {"file": "refused.ogg", "kind": "effect", "loop": False}


def tone(freq, n, sr):
    # A hollow, clarinet-like body: odd partials only, quickly darkening.
    out = np.zeros(n)
    for k, amp in ((1, 1.0), (3, 0.3), (5, 0.1)):
        out += amp * dsp.sine(freq * k, n, 0.0, sr)
    return out * dsp.env_perc(n, 0.008, 0.07, sr)


def render(sr):
    n = dsp.samples(0.32, sr)
    first = tone(329.6, n, sr)
    second = np.zeros(n)
    at = dsp.samples(0.11, sr)
    second[at:] = tone(277.2, n - at, sr)
    return dsp.fft_filter(0.8 * first + second, dsp.lowpass(2200, 2), sr)
