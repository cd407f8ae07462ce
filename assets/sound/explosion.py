"""Explosion: a sharp crack, a deep boom and a noise body that darkens as it
dies away, with a few crackles of debris."""
import numpy as np

from synth import dsp

SOUND = {"file": "explosion.ogg", "kind": "effect", "loop": False}


def render(sr):
    n = dsp.samples(1.5, sr)
    t = dsp.seconds(n, sr)
    r = dsp.rng(303)
    boom = dsp.sine(45 + 90 * np.exp(-t / 0.1), n, 0.0, sr) * dsp.env_perc(n, 0.003, 0.28, sr)
    boom = dsp.saturate(boom, 3.0)  # harmonics carry the boom on small speakers
    body = dsp.noise(n, 304)
    # The roar darkens from ~7 kHz to ~300 Hz as it fades.
    cutoff = lambda tt: 450 + 6500 * np.exp(-np.maximum(tt, 0) / 0.18)
    body = dsp.stft_filter(body, lambda tt, f: 1 / np.sqrt(1 + (f / cutoff(tt)) ** 4), sr)
    body *= dsp.env_perc(n, 0.004, 0.42, sr)
    crack = dsp.fft_filter(dsp.noise(n, 305), dsp.highpass(2500, 2), sr) * dsp.env_perc(n, 0.0005, 0.012, sr)
    debris = np.zeros(n)
    click = dsp.fft_filter(dsp.noise(dsp.samples(0.01, sr), 306), dsp.bandpass(2200, 0.7), sr)
    click *= dsp.env_perc(len(click), 0.0005, 0.002, sr)
    for _ in range(26):
        at = 0.08 + r.exponential(0.25)
        if at > 1.2:
            continue
        i = dsp.samples(at, sr)
        m = min(len(click), n - i)
        debris[i : i + m] += click[:m] * r.uniform(0.2, 1.0) * np.exp(-at / 0.4)
    mix = 0.4 * boom + 1.0 * body / dsp.peak(body) + 0.5 * crack / dsp.peak(crack) + 0.6 * debris / dsp.peak(debris)
    return dsp.fft_filter(mix, dsp.highpass(45, 2), sr)
