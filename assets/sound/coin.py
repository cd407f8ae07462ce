"""Coin pickup: two soft bell tones a fifth apart (A5 then E6). Short, round
and with little top end, so it stays pleasant after hundreds of pickups."""
import numpy as np

from synth import dsp

SOUND = {"file": "coin.ogg", "kind": "effect", "loop": False}


def tone(freq, n, decay, sr):
    partials = ((1.0, 1.0, 1.0), (2.0, 0.22, 0.5), (3.0, 0.06, 0.3), (4.16, 0.03, 0.2))
    out = np.zeros(n)
    for ratio, amp, dec in partials:
        out += amp * dsp.sine(freq * ratio, n, 0.0, sr) * dsp.env_perc(n, 0.0015, decay * dec, sr)
    return out


def render(sr):
    n = dsp.samples(0.42, sr)
    first = tone(880.0, n, 0.05, sr)
    second = np.zeros(n)
    at = dsp.samples(0.055, sr)
    second[at:] = tone(1318.5, n - at, 0.13, sr)
    mix = 0.7 * first + second
    return dsp.fft_filter(mix, dsp.lowpass(7000, 2), sr)
