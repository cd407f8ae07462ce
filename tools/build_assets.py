#!/usr/bin/env python3
"""Builds the game's asset tree (placeholder until the content pipeline lands)."""
import argparse, os
ap = argparse.ArgumentParser()
ap.add_argument("--src", required=True)
ap.add_argument("--out", required=True)
a = ap.parse_args()
os.makedirs(a.out, exist_ok=True)
