#!/usr/bin/env python3
"""Asset stage: sounds and fonts.

Renders every recipe in <src>/sound/*.py (each defines SOUND and render(sr))
with our synthesiser in tools/synth, evens out loudness, keeps peaks below
full scale, encodes Ogg Vorbis into <out>/ and checks that each file decodes.
Copies the three game fonts from Debian's font packages into <out>/fonts/.
Results are cached by a hash of the recipes and the synth code.
"""
import argparse
import concurrent.futures
import hashlib
import importlib.util
import json
import os
import shutil
import subprocess
import sys
import tempfile
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
# Recipes live in the source tree, which the build globs for changes: leave no
# bytecode caches there.
sys.dont_write_bytecode = True


def _ensure_numpy():
    # The synthesiser needs numpy; Debian's python3-numpy belongs to the system
    # interpreter, which may not be the one CMake found first.
    try:
        import numpy  # noqa: F401

        return
    except ImportError:
        pass
    for candidate in ("/usr/bin/python3", "/usr/local/bin/python3"):
        if os.path.exists(candidate) and os.path.realpath(candidate) != os.path.realpath(sys.executable):
            probe = subprocess.run([candidate, "-c", "import numpy"], capture_output=True)
            if probe.returncode == 0:
                os.execv(candidate, [candidate] + sys.argv)
    sys.exit("build_audio: numpy is missing (install python3-numpy)")


_ensure_numpy()
sys.path.insert(0, HERE)

import numpy as np  # noqa: E402

from synth import dsp  # noqa: E402

SR = dsp.SR

# Levels: effects even by momentary loudness, peaks about -3 dBFS; the music
# sits well under the effects. A bed (a loop that runs through the whole
# flight, like the rotor) sits well under the music in turn, so the player
# hears the tune over the drone and every effect over both.
EFFECT_LOUDNESS = -15.0
EFFECT_CEILING_DB = -3.0
MUSIC_LOUDNESS = -23.0
MUSIC_CEILING_DB = -4.0
BED_LOUDNESS = MUSIC_LOUDNESS - 8.0
BED_CEILING_DB = -12.0

# Heading, sub-heading and body text fonts: (file in the asset tree, Debian package, installed path).
FONTS = [
    ("fonts/Heading.ttf", "fonts-lobster", "/usr/share/fonts/opentype/lobster/lobster.otf"),
    ("fonts/SubHeading.ttf", "fonts-comfortaa", "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"),
    ("fonts/SimpleText.ttf", "fonts-dejavu-core", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
]

CACHE_FILE = ".audio-cache.json"


def load_recipe(path):
    name = os.path.splitext(os.path.basename(path))[0]
    found = importlib.util.spec_from_file_location(f"recipe_{name}", path)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    if not hasattr(module, "SOUND") or not hasattr(module, "render"):
        raise RuntimeError(f"{path}: a recipe needs SOUND and render(sr)")
    return module


def level(signal, kind):
    """Gain to the target loudness, then limit peaks under the ceiling."""
    if kind == "music":
        gain = dsp.from_db(MUSIC_LOUDNESS - dsp.loudness(signal, SR, integrated=True))
        ceiling = dsp.from_db(MUSIC_CEILING_DB)
    elif kind == "bed":
        gain = dsp.from_db(BED_LOUDNESS - dsp.loudness(signal, SR, integrated=True))
        ceiling = dsp.from_db(BED_CEILING_DB)
    else:
        gain = dsp.from_db(EFFECT_LOUDNESS - dsp.loudness(signal, SR, window=0.1))
        ceiling = dsp.from_db(EFFECT_CEILING_DB)
    return dsp.limit(signal * gain, ceiling, SR)


def write_wav(path, signal, seed):
    """16-bit PCM with a little triangular dither (deterministic)."""
    data = signal if signal.ndim == 2 else signal[:, None]
    r = np.random.default_rng(seed)
    dither = (r.random(data.shape) - r.random(data.shape)) / 32768.0
    pcm = np.clip(np.round((data + dither) * 32767.0), -32767, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(data.shape[1])
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(pcm.tobytes())


def build_one(path, out_dir, tmp_dir):
    """Render, level, encode and verify one recipe; returns a summary line."""
    module = load_recipe(path)
    sound = module.SOUND
    signal = np.asarray(module.render(SR), dtype=float)
    if signal.size == 0 or not np.all(np.isfinite(signal)):
        raise RuntimeError(f"{path}: render gave an empty or non-finite signal")
    signal = level(signal, sound["kind"])
    if not sound.get("loop"):
        signal = dsp.fade_edges(signal, 0.0005, 0.004)
    stem = os.path.splitext(sound["file"])[0]
    wav = os.path.join(tmp_dir, stem + ".wav")
    seed = int(hashlib.sha1(stem.encode()).hexdigest()[:8], 16)
    write_wav(wav, signal, seed)
    target = os.path.join(out_dir, sound["file"])
    quality = "4" if sound["kind"] == "music" else "6"
    # A fixed stream serial keeps the encoded bytes the same from build to build.
    serial = str(seed % 2**31)
    enc = subprocess.run(
        ["oggenc", "-Q", "-q", quality, "-s", serial, "-o", target, wav], capture_output=True, text=True
    )
    if enc.returncode != 0 or not os.path.exists(target):
        raise RuntimeError(f"oggenc failed for {sound['file']}: {enc.stderr.strip()}")
    dec = subprocess.run(["oggdec", "-Q", "-o", os.devnull, target], capture_output=True, text=True)
    if dec.returncode != 0:
        raise RuntimeError(f"{sound['file']} does not decode: {dec.stderr.strip()}")
    loud = dsp.loudness(signal, SR, integrated=sound["kind"] in ("music", "bed"))
    return (
        f"{sound['file']:18s} {len(signal) / SR:6.2f} s  peak {dsp.db(dsp.peak(signal)):6.2f} dBFS  "
        f"loudness {loud:6.1f}"
    )


def sources_hash(sound_dir):
    """Hash of everything a render depends on: this script, the synth code and
    every Python file of the sound folder (shared helpers included)."""
    h = hashlib.sha256()
    synth = os.path.join(HERE, "synth")
    files = [os.path.join(HERE, "build_audio.py")]
    files += sorted(os.path.join(synth, f) for f in os.listdir(synth) if f.endswith(".py"))
    files += sorted(os.path.join(sound_dir, f) for f in os.listdir(sound_dir) if f.endswith(".py"))
    for p in files:
        h.update(os.path.basename(p).encode())
        with open(p, "rb") as f:
            h.update(f.read())
    return h.hexdigest()


def build_sounds(src, out):
    sound_dir = os.path.join(src, "sound")
    paths = sorted(
        os.path.join(sound_dir, f) for f in os.listdir(sound_dir) if f.endswith(".py") and not f.startswith("_")
    )
    files = [load_recipe(p).SOUND["file"] for p in paths]
    digest = sources_hash(sound_dir)
    cache = os.path.join(out, CACHE_FILE)
    if os.path.exists(cache):
        with open(cache) as f:
            old = json.load(f)
        if old.get("hash") == digest and all(os.path.exists(os.path.join(out, x)) for x in files):
            print(f"audio: {len(files)} sounds up to date")
            return
    with tempfile.TemporaryDirectory() as tmp:
        workers = min(4, len(paths))
        with concurrent.futures.ProcessPoolExecutor(max_workers=workers) as pool:
            jobs = [(p, pool.submit(build_one, p, out, tmp)) for p in paths]
            for path, job in jobs:
                try:
                    print("audio:", job.result(), flush=True)
                except Exception as e:
                    raise RuntimeError(f"{os.path.basename(path)}: {e}") from e
    with open(cache, "w") as f:
        json.dump({"hash": digest, "files": files}, f)


def copy_fonts(out):
    for name, package, source in FONTS:
        if not os.path.exists(source):
            sys.exit(f"build_audio: {source} is missing; install {package} (scripts/setup.sh)")
        target = os.path.join(out, name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(source, target)
    print(f"audio: {len(FONTS)} fonts copied")


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--src", required=True)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for tool in ("oggenc", "oggdec"):
        if shutil.which(tool) is None:
            sys.exit(f"build_audio: {tool} is missing (install vorbis-tools)")
    try:
        build_sounds(args.src, args.out)
    except Exception as e:  # any failure must fail the asset build
        sys.exit(f"build_audio: {e}")
    copy_fonts(args.out)


if __name__ == "__main__":
    main()
