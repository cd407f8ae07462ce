"""Background music: an upbeat, adventurous loop in D major at 120 BPM.

48 bars (96 s) in six sections of eight bars:
  groove   D A Bm G | D A G A     drums, bass, pad, then the bell arpeggio
  theme A  D A Bm G | D A G A     the plucked lead states the theme
  theme B  Bm G D A | Bm G Em A   the theme climbs higher
  break    G A F#m Bm | G A Em A  kick drops out, slow bell melody
  theme A  as before, bells doubling the lead an octave up
  lift     G A D Bm | G A D A     a closing tune whose A chord leads home
Every note and the reverb tail wrap around the end, so the loop is seamless.
"""
import functools

import numpy as np

from synth import dsp, music

SOUND = {"file": "bgm.ogg", "kind": "music", "loop": True}

BPM = 120
BARS = 48

# name: (bass root, pad voicing)
CHORDS = {
    "D": (38, (62, 66, 69)),
    "E-": (40, (59, 64, 67)),
    "F#-": (42, (61, 66, 69)),
    "G": (43, (62, 67, 71)),
    "A": (45, (61, 64, 69)),
    "B-": (47, (62, 66, 71)),
}

SECTIONS = [
    ("groove", "D A B- G D A G A"),
    ("themeA", "D A B- G D A G A"),
    ("themeB", "B- G D A B- G E- A"),
    ("break", "G A F#- B- G A E- A"),
    ("themeA2", "D A B- G D A G A"),
    ("lift", "G A D B- G A D A"),
]

N = {"A4": 69, "B4": 71, "C#5": 73, "D5": 74, "E5": 76, "F#5": 78, "G5": 79, "A5": 81, "B5": 83}


def tune(text):
    """'A4:0:.5 D5:.5:.5 ...' -> [(beat, length, midi)] within an 8-bar section."""
    out = []
    for item in text.split():
        name, start, length = item.split(":")
        out.append((float(start), float(length), N[name]))
    return out


THEME_A = tune(
    "A4:0:.5 D5:.5:.5 E5:1:.5 F#5:1.5:1 E5:2.5:.5 D5:3:.5 E5:3.5:.5 "
    "C#5:4:1 A4:5:.5 E5:5.5:1.5 "
    "B4:8:.5 D5:8.5:.5 F#5:9:1 E5:10:.5 D5:10.5:.5 D5:12:.75 B4:12.75:.25 D5:13:.5 E5:13.5:.5 B4:14:1.5 "
    "A4:16:.5 D5:16.5:.5 E5:17:.5 F#5:17.5:.5 A5:18:1 G5:19:.5 F#5:19.5:.5 "
    "E5:20:1.5 C#5:21.5:.5 E5:22:1 "
    "D5:24:.5 E5:24.5:.5 F#5:25:1 G5:26:.5 F#5:26.5:.5 E5:27:1 "
    "C#5:28:.5 D5:28.5:.5 E5:29:2"
)

THEME_B = tune(
    "F#5:0:1.5 E5:1.5:.5 D5:2:.5 E5:2.5:.5 F#5:3:1 "
    "G5:4:.5 F#5:4.5:.5 E5:5:.5 D5:5.5:.5 B4:6:2 "
    "A4:8:.5 D5:8.5:.5 F#5:9:.5 A5:9.5:1.5 F#5:11:1 "
    "E5:12:1 C#5:13:.5 E5:13.5:.5 A5:14:2 "
    "B5:16:1.5 A5:17.5:.5 F#5:18:1 D5:19:1 "
    "G5:20:.5 A5:20.5:.5 B5:21:1 G5:22:.5 D5:22.5:1.5 "
    "E5:24:.5 G5:24.5:.5 B5:25:1 A5:26:.5 G5:26.5:.5 E5:27:1 "
    "C#5:28:.5 E5:28.5:.5 A5:29:.5 G5:29.5:.5 F#5:30:.5 E5:30.5:1.5"
)

BREAK = tune(
    "D5:0:2 B4:2:2 C#5:4:2 E5:6:2 F#5:8:3 E5:11:1 D5:12:4 "
    "B4:16:1 D5:17:1 G5:18:2 E5:20:1 A5:21:1 G5:22:1 E5:23:1 G5:24:2 B4:26:2 C#5:28:2 E5:30:2"
)

LIFT = tune(
    "B4:0:.5 D5:.5:.5 G5:1:1 F#5:2:.5 G5:2.5:.5 A5:3:1 "
    "A5:4:1.5 E5:5.5:.5 C#5:6:1 E5:7:1 "
    "F#5:8:1.5 E5:9.5:.5 D5:10:.5 E5:10.5:.5 F#5:11:1 "
    "D5:12:1 B4:13:1 D5:14:.5 F#5:14.5:1.5 "
    "G5:16:.5 F#5:16.5:.5 E5:17:.5 D5:17.5:.5 B4:18:1 D5:19:1 "
    "E5:20:1.5 C#5:21.5:.5 A4:22:1 C#5:23:1 "
    "D5:24:.5 E5:24.5:.5 F#5:25:.5 A5:25.5:1.5 F#5:27:1 "
    "E5:28:2 C#5:30:1"
)

MELODIES = {"themeA": THEME_A, "themeB": THEME_B, "themeA2": THEME_A, "lift": LIFT}

# Bass: (beat, length, interval above the root) for one bar; a pushed, rolling line.
BASS_BAR = [(0, 0.5, 0), (0.75, 0.25, 0), (1.5, 0.5, 12), (2, 0.5, 0), (2.75, 0.25, 0), (3, 0.5, 7), (3.5, 0.5, 12)]
BASS_SOFT = [(0, 1.5, 0), (1.5, 0.5, 7), (2, 1.5, 0), (3.5, 0.5, 12)]


@functools.lru_cache(maxsize=None)
def _pluck(note, length, sr):
    return music.pluck(note, length, sr)


@functools.lru_cache(maxsize=None)
def _bell(note, length, sr):
    return music.bell(note, length, sr)


@functools.lru_cache(maxsize=None)
def _pad(notes, length, sr):
    return music.pad(notes, length, sr, seed=sum(notes))


@functools.lru_cache(maxsize=None)
def _bass(note, length, sr):
    return music.bass(note, length, sr)


def render(sr):
    loop = music.Loop(BPM, BARS, sr=sr)
    beat_s = loop.beat
    human = dsp.rng(2026)
    kick = music.kick(sr)
    snares = [music.snare(40 + i, sr) for i in range(4)]
    hats = [music.hat(60 + i, False, sr) for i in range(4)]
    open_hat = music.hat(70, True, sr)
    shakers = [music.shaker(80 + i, sr) for i in range(4)]

    for s, (name, chords) in enumerate(SECTIONS):
        base = s * 8 * 4
        names = chords.split()
        for b, chord in enumerate(names):
            t0 = base + b * 4
            root, voicing = CHORDS[chord]
            # Pad: one chord per bar, held a touch over the bar line.
            loop.place("pad", _pad(voicing, 4 * beat_s, sr), t0, 0.0, 0.32 if name != "break" else 0.4)
            # Bass.
            for start, length, step in BASS_SOFT if name == "break" else BASS_BAR:
                loop.place("bass", _bass(root + step, length * beat_s * 0.92, sr), t0 + start, 0.0, 0.3)
            # Bell arpeggio in eighths, from the second half of the groove on.
            if not (name == "groove" and b < 4):
                tones = [voicing[0] + 12, voicing[1] + 12, voicing[2] + 12, voicing[1] + 12]
                for i in range(8):
                    accent = 1.0 if i % 2 == 0 else 0.7
                    gain = (0.13 if name == "break" else 0.09) * accent * (0.9 + 0.2 * human.random())
                    loop.place("arp", _bell(tones[i % 4], 0.5 * beat_s, sr), t0 + i * 0.5, -0.45 + 0.9 * (i % 2), gain)
            # Drums.
            last_bar = b == 7
            if name != "break" or b >= 6:
                for k in (0, 1.5, 2, 3.5) if name != "groove" or b >= 2 else (0, 2):
                    loop.place("drums", kick, t0 + k, 0.0, 0.6)
            if name != "groove" or b >= 4:
                if name != "break" or b >= 4:
                    for k in (1, 3):
                        loop.place("drums", snares[(b + k) % 4], t0 + k, 0.08, 0.42)
            for i in range(8):
                if name == "break" and b < 4:
                    break
                gain = (0.16 if i % 2 else 0.1) * (0.85 + 0.3 * human.random())
                if i == 7 and b % 2 == 1:
                    loop.place("drums", open_hat, t0 + i * 0.5, 0.3, 0.1)
                else:
                    loop.place("drums", hats[i % 4], t0 + i * 0.5, 0.3, gain)
            if name in ("break", "themeB", "lift"):
                for i in range(16):
                    gain = (0.08 if i % 4 == 2 else 0.045) * (0.8 + 0.4 * human.random())
                    loop.place("drums", shakers[i % 4], t0 + i * 0.25, -0.35, gain)
            if last_bar:
                # A snare fill into the next section.
                for i, k in enumerate((3.0, 3.25, 3.5, 3.75)):
                    loop.place("drums", snares[i], t0 + k, 0.08, 0.22 + 0.07 * i)

        # Lead melody.
        if name in MELODIES:
            for start, length, note in MELODIES[name]:
                v = 0.85 + 0.15 * human.random()
                loop.place("lead", _pluck(note, length * beat_s, sr), base + start, 0.12, 0.52 * v)
                if name == "themeA2":
                    loop.place("arp", _bell(note + 12, length * beat_s, sr), base + start, -0.2, 0.1 * v)
        if name == "break":
            for start, length, note in BREAK:
                loop.place("lead", _bell(note, length * beat_s, sr), base + start, 0.0, 0.28)
                loop.place("lead", _pluck(note - 12, length * beat_s, sr), base + start, 0.0, 0.12)

    # The whole mix is done on spectra of the loop: every filter, the echo and
    # the reverb are then circular, so their tails wrap into the loop's start.
    n = loop.length
    f = np.fft.rfftfreq(n, 1.0 / sr)
    delay = np.exp(-2j * np.pi * f * dsp.samples(0.75 * beat_s, sr) / sr)
    tap = 0.28 * dsp.lowpass(2500, 1)(f) * delay
    same = 1 + tap**2  # even repeats stay on their side ...
    cross = tap + tap**3  # ... odd ones ping-pong across
    shape = {
        "lead": (None, 0.22),
        "pad": (dsp.lowpass(3000, 2)(f), 0.25),
        "arp": (None, 0.35),
        "drums": (None, 0.08),
        "bass": (dsp.lowpass(1200, 2)(f), 0.0),
    }
    ir = dsp.room_impulse(1.8, 7, sr)
    room = [np.fft.rfft(np.concatenate([ir[:, c], np.zeros(n - len(ir))])) for c in range(2)]
    master = dsp.chain(dsp.highpass(42, 2), dsp.lowpass(14000, 2))(f)
    out = np.zeros((n, 2))
    spectra = {name: [np.fft.rfft(loop.bus(name)[:, c]) for c in range(2)] for name in shape}
    lead = spectra["lead"]
    spectra["lead"] = [lead[0] * same + lead[1] * cross, lead[1] * same + lead[0] * cross]
    for c in range(2):
        dry = np.zeros(len(f), dtype=complex)
        send = np.zeros(len(f), dtype=complex)
        for name, (gain, amount) in shape.items():
            x = spectra[name][c] if gain is None else spectra[name][c] * gain
            dry += x
            send += amount * x
        out[:, c] = np.fft.irfft((dry + 0.45 * send * room[c]) * master, n)
    return out
