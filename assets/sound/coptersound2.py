"""Rotor loop while the copter climbs or dives hard: faster, higher and
grittier than the hover loop."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from _rotor import rotor_loop  # noqa: E402

SOUND = {"file": "coptersound2.ogg", "kind": "bed", "loop": True}


def render(sr):
    # 2 s loop: 23 Hz blades (46 passes), 190 Hz engine, strong grit.
    return rotor_loop(sr, 2.0, 23.0, (450, 3200), 190.0, 0.9, seed=202)
