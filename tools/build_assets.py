#!/usr/bin/env python3
"""Builds the game's asset tree from the committed sources.

Runs each stage script that exists, in order, with the same --src/--out:
  build_images.py  SVG art -> per-class PNG sheets, plists, image files, body shapes
  build_audio.py   sound recipes -> Ogg Vorbis effects and music; fonts
  build_data.py    JSON data files (patterns) -> asset root
A failing stage fails the build.
"""
import argparse
import os
import subprocess
import sys

STAGES = ["build_images.py", "build_audio.py", "build_data.py"]


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--src", required=True, help="the assets/ source folder")
    ap.add_argument("--out", required=True, help="the asset tree to write")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    here = os.path.dirname(os.path.abspath(__file__))
    for stage in STAGES:
        path = os.path.join(here, stage)
        if not os.path.exists(path):
            continue
        print(f"assets: {stage}", flush=True)
        result = subprocess.run([sys.executable, path, "--src", args.src, "--out", args.out])
        if result.returncode != 0:
            sys.exit(f"assets: {stage} failed with exit code {result.returncode}")


if __name__ == "__main__":
    main()
