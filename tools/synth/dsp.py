"""Signal building blocks for the game's sounds: oscillators, envelopes,
spectral filters, a room impulse for reverb, a peak limiter and a loudness meter.

Everything works on numpy float64 arrays, mono (n,) or stereo (n, 2).
Loops are rendered circularly (filters and reverb wrap around the end), so a
loop's last sample flows straight into its first.
"""
import numpy as np

SR = 44100


def rng(seed):
    return np.random.default_rng(seed)


def seconds(n, sr=SR):
    return np.arange(n) / sr


def samples(duration, sr=SR):
    return int(round(duration * sr))


# --- envelopes -------------------------------------------------------------


def env_points(n, points, sr=SR):
    """Piecewise-linear envelope through (time, level) points."""
    times = np.array([p[0] for p in points], dtype=float)
    levels = np.array([p[1] for p in points], dtype=float)
    return np.interp(seconds(n, sr), times, levels)


def env_perc(n, attack, decay, sr=SR):
    """Short linear attack, then exponential decay with time constant `decay`."""
    t = seconds(n, sr)
    rise = np.clip(t / max(attack, 1e-6), 0.0, 1.0)
    fall = np.exp(-np.maximum(t - attack, 0.0) / decay)
    return rise * fall


def fade_edges(x, fade_in, fade_out, sr=SR):
    """Raised-cosine fades so a one-shot starts and ends without a click."""
    n = len(x)
    y = x.copy()
    a = min(samples(fade_in, sr), n)
    b = min(samples(fade_out, sr), n)
    if a > 0:
        w = 0.5 - 0.5 * np.cos(np.linspace(0, np.pi, a))
        y[:a] = (y[:a].T * w).T
    if b > 0:
        w = 0.5 + 0.5 * np.cos(np.linspace(0, np.pi, b))
        y[n - b :] = (y[n - b :].T * w).T
    return y


# --- oscillators -----------------------------------------------------------


def sine(freq, n, phase=0.0, sr=SR):
    """Sine at a constant or per-sample frequency (Hz)."""
    if np.isscalar(freq):
        return np.sin(2 * np.pi * freq * seconds(n, sr) + phase)
    return np.sin(2 * np.pi * np.cumsum(freq) / sr + phase)


def additive(freq, n, amps, sr=SR, phases=None, tilt=None):
    """Sum of harmonics k*freq with amplitudes amps[k-1]; partials above
    Nyquist are left out. `freq` may be per-sample. `tilt(k, t)` may scale
    each partial over time (for a brightness that decays)."""
    t = seconds(n, sr)
    if np.isscalar(freq):
        base = 2 * np.pi * freq * t
        top = freq
    else:
        base = 2 * np.pi * np.cumsum(freq) / sr
        top = float(np.max(freq))
    out = np.zeros(n)
    for k, a in enumerate(amps, start=1):
        if a == 0 or k * top >= 0.45 * sr:
            continue
        ph = 0.0 if phases is None else phases[k - 1]
        partial = a * np.sin(k * base + ph)
        if tilt is not None:
            partial *= tilt(k, t)
        out += partial
    return out


def saw_amps(count, rolloff=1.0):
    return [1.0 / k**rolloff for k in range(1, count + 1)]


def odd_amps(count, rolloff=2.0):
    """Odd harmonics only: a soft, rounded square/triangle family."""
    return [(1.0 / k**rolloff if k % 2 else 0.0) for k in range(1, count + 1)]


def noise(n, seed):
    return rng(seed).standard_normal(n)


# --- spectral filters ------------------------------------------------------


def lowpass(fc, order=2):
    return lambda f: 1.0 / np.sqrt(1.0 + (f / fc) ** (2 * order))


def highpass(fc, order=2):
    return lambda f: 1.0 / np.sqrt(1.0 + (fc / np.maximum(f, 1e-3)) ** (2 * order))


def bandpass(fc, octaves):
    """Gaussian bump on a log-frequency axis, `octaves` wide (one sigma)."""
    return lambda f: np.exp(-0.5 * (np.log2(np.maximum(f, 1.0) / fc) / octaves) ** 2)


def chain(*gains):
    def g(f):
        out = np.ones_like(f)
        for gain in gains:
            out = out * gain(f)
        return out

    return g


def fft_filter(x, gain, sr=SR, circular=False):
    """Zero-phase filter by a gain curve gain(freqs). Circular for loops;
    otherwise padded so nothing wraps from the end to the start."""
    x = np.asarray(x, dtype=float)
    n = len(x)
    size = n if circular else int(2 ** np.ceil(np.log2(n + 8192)))
    freqs = np.fft.rfftfreq(size, 1.0 / sr)
    g = gain(freqs)
    if x.ndim == 1:
        return np.fft.irfft(np.fft.rfft(x, size) * g, size)[:n]
    return np.stack([np.fft.irfft(np.fft.rfft(x[:, c], size) * g, size)[:n] for c in range(x.shape[1])], axis=1)


def stft_filter(x, gain_tf, sr=SR, frame=1024, hop=256):
    """Time-varying filter: gain_tf(t, f) with t frame centres (column) and f
    bin frequencies (row); overlap-added Hann frames. For one-shots."""
    n = len(x)
    pad = frame
    xp = np.concatenate([np.zeros(pad), x, np.zeros(pad + frame)])
    count = 1 + (len(xp) - frame) // hop
    win = 0.5 - 0.5 * np.cos(2 * np.pi * np.arange(frame) / frame)
    starts = hop * np.arange(count)
    frames = np.stack([xp[s : s + frame] for s in starts]) * win
    bins = np.fft.rfft(frames, axis=1)
    centres = (starts + frame / 2 - pad) / sr
    freqs = np.fft.rfftfreq(frame, 1.0 / sr)
    bins *= gain_tf(centres[:, None], freqs[None, :])
    back = np.fft.irfft(bins, frame, axis=1) * win
    out = np.zeros(len(xp))
    for i, s in enumerate(starts):
        out[s : s + frame] += back[i]
    # Hann squared at a quarter-frame hop sums to 1.5.
    return out[pad : pad + n] / (1.5 * frame / (4 * hop))


# --- space -------------------------------------------------------------------


def room_impulse(duration, seed, sr=SR, bright=5000.0, dark=1200.0):
    """Stereo reverb tail: decaying noise whose highs die away faster."""
    n = samples(duration, sr)
    t = seconds(n, sr)
    out = np.zeros((n, 2))
    for c in range(2):
        raw = noise(n, seed + c)
        hi = fft_filter(raw, chain(highpass(dark, 2), lowpass(bright, 2)), sr)
        lo = fft_filter(raw, lowpass(dark, 2), sr)
        out[:, c] = hi * np.exp(-t / (duration * 0.12)) + lo * np.exp(-t / (duration * 0.2))
    # A short pre-delay and a soft onset keep the direct sound clear.
    pre = samples(0.012, sr)
    out = np.concatenate([np.zeros((pre, 2)), out])[:n]
    out *= np.clip(t / 0.02, 0, 1)[:, None]
    return out / np.sqrt(np.sum(out**2) / 2)


def pan(mono, position):
    """Equal-power pan, position -1 (left) .. 1 (right)."""
    a = (position + 1) * np.pi / 4
    return np.stack([mono * np.cos(a), mono * np.sin(a)], axis=1)


def saturate(x, drive):
    """Gentle tape-like saturation; drive 1 is mild."""
    return np.tanh(x * drive) / np.tanh(drive)


# --- level -------------------------------------------------------------------


def peak(x):
    return float(np.max(np.abs(x))) if len(x) else 0.0


def db(v):
    return 20 * np.log10(max(v, 1e-12))


def from_db(d):
    return 10 ** (d / 20)


def _kweight(mono, sr):
    # High-pass around 60 Hz and a +4 dB shelf above ~1.7 kHz: the usual
    # loudness weighting, close enough for evening out a set of sounds.
    shelf = lambda f: 1 + (from_db(4) - 1) / (1 + np.exp(-3 * np.log2(np.maximum(f, 1) / 1700)))
    return fft_filter(mono, chain(highpass(60, 2), shelf), sr)


def loudness(x, sr=SR, window=0.1, integrated=False):
    """Loudness in LUFS-like units: the loudest `window` (momentary, for
    effects) or the mean over the whole signal (integrated, for music)."""
    mono = x if x.ndim == 1 else x.mean(axis=1) * np.sqrt(2)
    y = _kweight(mono, sr) ** 2
    if integrated:
        ms = float(np.mean(y))
    else:
        w = max(1, min(len(y), samples(window, sr)))
        c = np.concatenate([[0.0], np.cumsum(y)])
        ms = float(np.max((c[w:] - c[:-w]) / w))
    return -0.691 + 10 * np.log10(max(ms, 1e-20))


def limit(x, ceiling, sr=SR, release=0.06, block=64):
    """Peak limiter: gain follows the peaks block by block with a one-block
    look-ahead and a smooth release, so nothing passes the ceiling."""
    a = np.abs(x) if x.ndim == 1 else np.max(np.abs(x), axis=1)
    n = len(a)
    blocks = int(np.ceil(n / block))
    padded = np.concatenate([a, np.zeros(blocks * block - n)]).reshape(blocks, block)
    need = np.minimum(1.0, ceiling / np.maximum(padded.max(axis=1), 1e-12))
    look = np.minimum(need, np.concatenate([need[1:], [1.0]]))
    rel = 1 - np.exp(-block / (release * sr))
    env = np.empty(blocks)
    g = 1.0
    for i in range(blocks):
        g = min(look[i], g + (1 - g) * rel)
        env[i] = g
    # Boundary values never exceed either neighbouring block's need.
    bounds = np.minimum(np.concatenate([[env[0]], env]), np.concatenate([env, [env[-1]]]))
    gain = np.interp(np.arange(n), np.arange(blocks + 1) * block, bounds)
    y = (x.T * gain).T
    return np.clip(y, -ceiling, ceiling)
