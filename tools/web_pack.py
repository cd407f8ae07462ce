#!/usr/bin/env python3
"""Lays out the browser build as a web host serves it.

    web_pack.py --assets ASSET_TREE --game GAME_DIR --page web/ --out build/web

The asset tree is cut into packages that a device fetches only as far as it
needs them: one per folder of the tree ("firstRes", "common", ...), each
splash copy in a package of its own (the one picture a device needs before
its first frame), "fonts" (read at launch, so fetched with that copy) and
"base" with the data and sounds every device reads. For the web, the music is encoded again at a bitrate fit for a phone
speaker and the fonts keep only the characters the game writes.

Every file the page loads carries a hash of its content in its name, so a
new wasm never meets an old script and a host may keep them for ever;
index.html names them all and lists every package with its files (the
"build" block the page reads). The web app manifest (with icons cut from the
splash picture) and the service worker (sw.js, which keeps the game for a
visit without network) carry the build's version inside. Each text-like
file gets a .gz and a .br copy beside it for hosts that send precompressed
files.
"""
import argparse
import gzip
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

SPLASH = re.compile(r"^splashscreen(_\d+)?\.(png|qoi)$")
# The characters the game's texts use (ASCII), with Latin-1 and the common
# typographic marks kept for safety.
FONT_UNICODES = "U+0020-007E,U+00A0-00FF,U+2013-2014,U+2018-201E,U+2022,U+2026,U+20AC,U+2122"
# Mono at 32 kHz, Vorbis quality 0 (about 64 kbit/s): what a phone speaker
# plays back without loss that a player hears, at a fifth of the desktop file.
MUSIC = ["bgm.ogg"]
MUSIC_ENCODING = ["-q", "0", "--downmix", "--resample", "32000"]
# Files worth compressing for the wire (PNG and Ogg are compressed already).
COMPRESSIBLE = (".html", ".js", ".css", ".wasm", ".json", ".pack", ".ttf", ".webmanifest", ".svg")


def short_hash(data):
    return hashlib.sha256(data).hexdigest()[:10]


def hashed_name(name, data):
    stem, ext = os.path.splitext(name)
    return f"{stem}.{short_hash(data)}{ext}"


def web_music(path, tmp):
    wav = os.path.join(tmp, "music.wav")
    out = os.path.join(tmp, "music.ogg")
    subprocess.run(["oggdec", "-Q", "-o", wav, path], check=True)
    subprocess.run(["oggenc", "-Q", "-s", "1", *MUSIC_ENCODING, "-o", out, wav], check=True)
    with open(out, "rb") as f:
        return f.read()


def web_font(path, tmp):
    try:
        from fontTools import subset
    except ImportError:
        print("web_pack: no fontTools; fonts ship whole", file=sys.stderr)
        with open(path, "rb") as f:
            return f.read()
    import logging

    logging.getLogger("fontTools").setLevel(logging.ERROR)  # tables it leaves out are no news
    out = os.path.join(tmp, "font.ttf")
    subset.main([path, f"--unicodes={FONT_UNICODES}", "--layout-features=*", "--name-IDs=*", f"--output-file={out}"])
    with open(out, "rb") as f:
        return f.read()


def asset_files(root):
    """Every file of the tree as (relative path, package name)."""
    files = []
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames.sort()
        for name in sorted(filenames):
            if name.startswith("."):
                continue  # build stamps and caches
            rel = os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/")
            top = rel.split("/")[0] if "/" in rel else ""
            if top == "fonts":
                package = "fonts"  # read at launch: they come with the splash copy
            elif top == "":
                package = "base"
            elif SPLASH.match(name):
                package = f"{top}-{os.path.splitext(name)[0]}"
            else:
                package = top
            files.append((rel, package))
    return files


def build_packages(root, out, tmp):
    contents = {}
    for rel, package in asset_files(root):
        path = os.path.join(root, rel)
        if rel in MUSIC:
            data = web_music(path, tmp)
        elif rel.startswith("fonts/") and rel.endswith(".ttf"):
            data = web_font(path, tmp)
        else:
            with open(path, "rb") as f:
                data = f.read()
        contents.setdefault(package, []).append((rel, data))
    packages = {}
    for package, files in sorted(contents.items()):
        blob = b"".join(d for _, d in files)
        name = hashed_name(package + ".pack", blob)
        with open(os.path.join(out, name), "wb") as f:
            f.write(blob)
        listing, offset = [], 0
        for rel, data in files:
            listing.append([rel, offset, len(data)])
            offset += len(data)
        packages[package] = {"url": name, "size": len(blob), "files": listing}
    return packages


def copy_hashed(src, out, name=None, rewrite=None):
    with open(src, "rb") as f:
        data = f.read()
    if rewrite:
        data = rewrite(data)
    target = hashed_name(name or os.path.basename(src), data)
    with open(os.path.join(out, target), "wb") as f:
        f.write(data)
    return target


def compress_beside(out):
    import zlib  # noqa: F401  (gzip needs it; fail early and clearly)

    try:
        import brotli
    except ImportError:
        brotli = None
        print("web_pack: no brotli module; gzip copies only", file=sys.stderr)
    for name in sorted(os.listdir(out)):
        path = os.path.join(out, name)
        if not name.endswith(COMPRESSIBLE) or not os.path.isfile(path):
            continue
        with open(path, "rb") as f:
            data = f.read()
        copies = [(".gz", gzip.compress(data, 9, mtime=0))]
        if brotli:
            copies.append((".br", brotli.compress(data, quality=11)))
        for ext, packed in copies:
            if len(packed) < 0.95 * len(data):  # else the host sends the file as it is
                with open(path + ext, "wb") as f:
                    f.write(packed)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--assets", required=True, help="the game's asset tree")
    ap.add_argument("--game", required=True, help="the folder with zephyrix.js and zephyrix.wasm")
    ap.add_argument("--page", required=True, help="the page's sources (web/)")
    ap.add_argument("--out", required=True, help="the folder to lay out (emptied first)")
    args = ap.parse_args()

    shutil.rmtree(args.out, ignore_errors=True)
    os.makedirs(args.out)
    with tempfile.TemporaryDirectory() as tmp:
        packages = build_packages(args.assets, args.out, tmp)
        heading = copy_hashed(os.path.join(args.assets, "fonts", "Heading.ttf"), args.out, "Heading.ttf",
                              lambda d: d if not d else web_font_bytes(d, tmp))
    names = {
        "wasm": copy_hashed(os.path.join(args.game, "zephyrix.wasm"), args.out),
        "game": copy_hashed(os.path.join(args.game, "zephyrix.js"), args.out),
        "script": copy_hashed(os.path.join(args.page, "page.js"), args.out),
        "style": copy_hashed(os.path.join(args.page, "page.css"), args.out,
                             rewrite=lambda d: d.replace(b'url("Heading.ttf")', f'url("{heading}")'.encode())),
    }
    icons = write_icons(os.path.join(args.assets, "firstRes", "splashscreen.png"), args.out)
    version = short_hash(json.dumps([names, packages, icons], sort_keys=True).encode())
    build = {"version": version, "wasm": names["wasm"], "packages": packages}
    write_manifest(args.out, icons)
    shell = ["index.html", names["script"], names["style"], names["game"], names["wasm"], heading]
    write_worker(os.path.join(args.page, "sw.js"), args.out, version, shell + list(icons.values()))

    with open(os.path.join(args.page, "index.html"), encoding="utf-8") as f:
        html = f.read()
    for placeholder, value in (("page.css", names["style"]), ("page.js", names["script"]),
                               ("zephyrix.js", names["game"])):
        html = html.replace(f'"{placeholder}"', f'"{value}"')
    block = json.dumps(build, separators=(",", ":"))
    html = html.replace("<!--build-->", f'<script id="build" type="application/json">{block}</script>')
    html = html.replace('"icon.png"', f'"{icons["32"]}"').replace('"touch-icon.png"', f'"{icons["192"]}"')
    with open(os.path.join(args.out, "index.html"), "w", encoding="utf-8") as f:
        f.write(html)
    compress_beside(args.out)

    total = sum(p["size"] for p in packages.values())
    print(f"web_pack: {len(packages)} packages, {total / 1048576:.1f} MiB of assets, version {version}")


def write_icons(picture, out):
    """Square icons from the middle of the splash picture: {"32": name, "192": name, "512": name}."""
    from PIL import Image

    icons = {}
    with Image.open(picture) as im:
        side = min(im.size)
        left, top = (im.width - side) // 2, (im.height - side) // 2
        square = im.convert("RGBA").crop((left, top, left + side, top + side))
        for size in (32, 192, 512):
            path = os.path.join(out, f"icon-{size}.png")
            square.resize((size, size), Image.LANCZOS).save(path, optimize=True)
            with open(path, "rb") as f:
                data = f.read()
            os.remove(path)
            icons[str(size)] = hashed_name(f"icon-{size}.png", data)
            with open(os.path.join(out, icons[str(size)]), "wb") as f:
                f.write(data)
    return icons


def write_manifest(out, icons):
    manifest = {
        "name": "Zephyrix",
        "short_name": "Zephyrix",
        "start_url": "./",
        "scope": "./",
        "display": "fullscreen",
        "orientation": "landscape",
        "background_color": "#0b1a2e",
        "theme_color": "#0b1a2e",
        "icons": [
            {"src": name, "sizes": f"{size}x{size}", "type": "image/png"} for size, name in icons.items() if size != "32"
        ],
    }
    with open(os.path.join(out, "manifest.webmanifest"), "w", encoding="utf-8") as f:
        json.dump(manifest, f, indent=1)


def write_worker(template, out, version, shell):
    with open(template, encoding="utf-8") as f:
        text = f.read()
    text = re.sub(r"/\*build\*/ const VERSION = .*", f"const VERSION = {json.dumps(version)};", text)
    text = re.sub(r"/\*build\*/ const SHELL = .*", f"const SHELL = {json.dumps(shell)};", text)
    with open(os.path.join(out, "sw.js"), "w", encoding="utf-8") as f:
        f.write(text)


def web_font_bytes(data, tmp):
    path = os.path.join(tmp, "heading-in.ttf")
    with open(path, "wb") as f:
        f.write(data)
    return web_font(path, tmp)


if __name__ == "__main__":
    main()
