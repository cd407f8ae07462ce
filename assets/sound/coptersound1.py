"""Rotor loop while the copter hovers: a relaxed, even blade beat."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from _rotor import rotor_loop  # noqa: E402

SOUND = {"file": "coptersound1.ogg", "kind": "bed", "loop": True}


def render(sr):
    # 2 s loop: 17 Hz blades (34 passes), 130 Hz engine.
    return rotor_loop(sr, 2.0, 17.0, (250, 1800), 130.0, 0.1, seed=101)
