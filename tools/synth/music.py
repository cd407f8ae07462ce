"""Instruments and a loop sequencer for the game's music.

A `Loop` is a stereo buffer of fixed length; notes that run past its end wrap
around to its start, so the rendered loop has no seam.
"""
import numpy as np

from . import dsp

SR = dsp.SR


def midi_hz(note):
    return 440.0 * 2 ** ((note - 69) / 12)


class Loop:
    def __init__(self, bpm, bars, beats_per_bar=4, sr=SR):
        self.sr = sr
        self.beat = 60.0 / bpm
        self.bar = self.beat * beats_per_bar
        self.length = dsp.samples(self.bar * bars, sr)
        self.buses = {}

    def bus(self, name):
        if name not in self.buses:
            self.buses[name] = np.zeros((self.length, 2))
        return self.buses[name]

    def place(self, name, sound, beat_time, position=0.0, gain=1.0):
        """Add a mono sound at a time in beats, panned; wraps at the end."""
        buf = self.bus(name)
        start = dsp.samples(beat_time * self.beat, self.sr) % self.length
        stereo = dsp.pan(sound * gain, position)
        n = len(stereo)
        while n > 0:
            take = min(n, self.length - start)
            buf[start : start + take] += stereo[:take]
            stereo = stereo[take:]
            n -= take
            start = 0


# --- voices (mono, one note each) ------------------------------------------


def pluck(note, duration, sr=SR, bright=1.0, seed=0):
    """Warm plucked lead: a saw-like spectrum whose upper partials fade
    faster than the fundamental, with a slow gentle vibrato."""
    f = midi_hz(note)
    n = dsp.samples(duration + 0.35, sr)
    t = dsp.seconds(n, sr)
    vib = f * (1 + 0.003 * np.sin(2 * np.pi * 5.2 * t) * np.clip((t - 0.15) / 0.3, 0, 1))
    tilt = lambda k, tt: np.exp(-tt * (1.5 + 2.2 * (k - 1) / bright))
    amps = [1.0, 0.5, 0.33, 0.22, 0.15, 0.1, 0.07, 0.05, 0.035, 0.025]
    tone = dsp.additive(vib, n, amps, sr, tilt=tilt)
    gate = np.clip((duration + 0.05 - t) / 0.3, 0, 1)
    return tone * dsp.env_perc(n, 0.006, 0.9, sr) * gate


def bell(note, duration, sr=SR):
    """Soft mallet bell for the arpeggio: sine partials at bell ratios."""
    f = midi_hz(note)
    n = dsp.samples(duration + 0.4, sr)
    out = np.zeros(n)
    for ratio, amp, dec in ((1.0, 1.0, 0.5), (2.0, 0.35, 0.25), (3.0, 0.12, 0.12), (4.2, 0.05, 0.06)):
        out += amp * dsp.sine(f * ratio, n, 0.0, sr) * dsp.env_perc(n, 0.003, dec, sr)
    # Damped at the note's end rather than cut, so repeated notes do not click.
    return dsp.fade_edges(out, 0.0, 0.12, sr)


def pad(notes, duration, sr=SR, seed=0):
    """Slow, dark chord pad: three detuned, low-passed saws per chord note."""
    n = dsp.samples(duration + 0.8, sr)
    out = np.zeros(n)
    r = dsp.rng(seed)
    amps = dsp.saw_amps(8, 1.4)
    for note in notes:
        for detune in (-0.07, 0.0, 0.07):
            f = midi_hz(note + detune)
            out += dsp.additive(f, n, amps, sr, phases=r.uniform(0, 2 * np.pi, len(amps)))
    env = dsp.env_points(n, [(0, 0), (0.35, 1), (duration, 0.85), (duration + 0.75, 0)], sr)
    return out * env / (3 * len(notes))


def bass(note, duration, sr=SR):
    """Round picked bass: fundamental plus a little second and third."""
    f = midi_hz(note)
    n = dsp.samples(duration + 0.05, sr)
    tilt = lambda k, tt: np.exp(-tt * 3.0 * (k - 1))
    tone = dsp.additive(f, n, [1.0, 0.45, 0.2, 0.08], sr, tilt=tilt)
    env = dsp.env_perc(n, 0.004, 0.5, sr) * 0.75 + 0.25
    env *= np.clip((duration - dsp.seconds(n, sr)) / 0.04, 0, 1)
    return dsp.saturate(tone * env, 1.3)


# --- drums -------------------------------------------------------------------


def kick(sr=SR):
    n = dsp.samples(0.42, sr)
    t = dsp.seconds(n, sr)
    freq = 52 + 95 * np.exp(-t / 0.035)
    body = dsp.sine(freq, n, 0.0, sr) * dsp.env_perc(n, 0.001, 0.16, sr)
    click = dsp.fft_filter(dsp.noise(n, 11), dsp.bandpass(2500, 0.8), sr) * dsp.env_perc(n, 0.0005, 0.004, sr)
    return dsp.fade_edges(dsp.saturate(body + 0.25 * click, 1.5), 0.0, 0.05, sr)


def snare(seed, sr=SR):
    n = dsp.samples(0.3, sr)
    tone = dsp.sine(185, n, 0.0, sr) * dsp.env_perc(n, 0.001, 0.05, sr)
    rattle = dsp.fft_filter(dsp.noise(n, seed), dsp.chain(dsp.highpass(900, 2), dsp.lowpass(7000, 2)), sr)
    rattle *= dsp.env_perc(n, 0.001, 0.085, sr)
    return dsp.fade_edges(0.6 * tone + 0.9 * rattle / dsp.peak(rattle), 0.0, 0.04, sr)


def hat(seed, open_hat=False, sr=SR):
    n = dsp.samples(0.25 if open_hat else 0.06, sr)
    raw = dsp.fft_filter(dsp.noise(n, seed), dsp.chain(dsp.highpass(6500, 3), dsp.lowpass(13000, 2)), sr)
    env = dsp.env_perc(n, 0.0008, 0.07 if open_hat else 0.014, sr)
    return dsp.fade_edges(raw / dsp.peak(raw) * env, 0.0, 0.01, sr)


def shaker(seed, sr=SR):
    n = dsp.samples(0.07, sr)
    raw = dsp.fft_filter(dsp.noise(n, seed), dsp.bandpass(5500, 0.6), sr)
    env = dsp.env_points(n, [(0, 0), (0.012, 1), (0.07, 0)], sr)
    return raw / dsp.peak(raw) * env
