"""Shared rotor-loop builder for the two copter sounds (not a recipe itself).

Every component repeats a whole number of times in the loop (all frequencies
are multiples of 1 / loop length, noise is filtered circularly), so the loop
has no seam.
"""
import numpy as np

from synth import dsp


def rotor_loop(sr, length, blade_hz, noise_band, engine_hz, grit, seed):
    n = dsp.samples(length, sr)
    t = dsp.seconds(n, sr)
    r = dsp.rng(seed)
    # Blade slaps: a pulse per blade pass, each pass a little different.
    pulses = int(round(blade_hz * length))
    phase = (t * blade_hz) % 1.0
    slot = np.minimum((t * blade_hz).astype(int), pulses - 1)
    jitter = 0.8 + 0.4 * r.random(pulses)
    slap = np.exp(-phase / 0.18) * jitter[slot]
    air = dsp.fft_filter(dsp.noise(n, seed), dsp.chain(dsp.highpass(noise_band[0], 2), dsp.lowpass(noise_band[1], 2)), sr, circular=True)
    air /= np.sqrt(np.mean(air**2))
    whop = air * (0.15 + slap)
    # Body thump: the low harmonics of the blade rate.
    thump = sum((0.9 / k) * np.sin(2 * np.pi * k * blade_hz * t + r.uniform(0, 6.283)) for k in range(2, 12))
    thump *= 0.35 + 0.65 * slap
    # Engine: a soft harmonic hum, saturated for grit.
    engine = dsp.additive(engine_hz, n, dsp.saw_amps(14, 1.1), sr, phases=r.uniform(0, 6.283, 14))
    engine = dsp.saturate(engine * (1 + grit), 1 + 2 * grit) * 0.35
    rough = dsp.fft_filter(dsp.noise(n, seed + 1), dsp.bandpass(2 * engine_hz * 4, 0.5), sr, circular=True)
    rough /= np.sqrt(np.mean(rough**2))
    rough *= grit * 0.25 * (1 + np.sin(2 * np.pi * engine_hz * t))
    mix = 0.6 * whop + 0.12 * thump + 0.7 * engine + rough
    # Phone speakers: nothing useful below ~60 Hz, nothing harsh up top.
    return dsp.fft_filter(mix, dsp.chain(dsp.highpass(90, 2), dsp.lowpass(6000, 2)), sr, circular=True)
