#!/usr/bin/env python3
"""The layer check on the fixture tree of tests/fixtures/layers: a planted back-edge fails it."""
import os
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, '..', '..', 'scripts', 'check_layers.py')
FIXTURE = os.path.join(HERE, '..', 'fixtures', 'layers')
PLANTED = 'low/Planted.h:3: layer low may not include high/User.h (layer high)'
# A floor between two others (a device layer under the families) may not reach up either.
PLANTED_MIDDLE = 'devices/Planted.cpp:2: layer devices may not include high/User.h (layer high)'
NESTED = 'high/Nested.cpp:2: layer high may not include high/own/Own.h (layer own)'


def check():
    arguments = [sys.executable, SCRIPT, '--root', FIXTURE, '--layers', os.path.join(FIXTURE, 'layers.txt')]
    run = subprocess.run(arguments, capture_output=True, text=True)
    return run.returncode, run.stdout.splitlines()


class LayerCheck(unittest.TestCase):
    def test_back_edges_fail_naming_file_and_line(self):
        # The legal includes (down, within a floor, system and unknown headers, a commented-out
        # line) say nothing; the nested floor is told apart from its enclosing folder.
        self.assertEqual(check(), (1, [PLANTED, PLANTED_MIDDLE, NESTED]))


if __name__ == '__main__':
    unittest.main()
