#!/usr/bin/env python3
"""The layer check on the fixture tree of tests/fixtures/layers: a planted back-edge fails it."""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, '..', '..', 'scripts', 'check_layers.py')
FIXTURE = os.path.join(HERE, '..', 'fixtures', 'layers')
PLANTED = 'low/Planted.h:3: layer low may not include high/User.h (layer high)'
NESTED = 'high/Listed.cpp:2: layer high may not include high/own/Own.h (layer own)'


def check(exceptions_text=None):
    arguments = [sys.executable, SCRIPT, '--root', FIXTURE, '--layers', os.path.join(FIXTURE, 'layers.txt')]
    with tempfile.TemporaryDirectory() as folder:
        if exceptions_text is not None:
            path = os.path.join(folder, 'exceptions.txt')
            with open(path, 'w', encoding='utf-8') as listing:
                listing.write(exceptions_text)
            arguments += ['--exceptions', path]
        run = subprocess.run(arguments, capture_output=True, text=True)
        return run.returncode, run.stdout.replace(folder + '/', '').splitlines()


class LayerCheck(unittest.TestCase):
    def test_back_edges_fail_naming_file_and_line(self):
        # The legal includes (down, within a floor, system and unknown headers, a commented-out
        # line) say nothing; the nested floor is told apart from its enclosing folder.
        self.assertEqual(check(), (1, [PLANTED, NESTED]))

    def test_listed_back_edges_pass_and_only_they(self):
        self.assertEqual(check('high/Listed.cpp high/own/Own.h\n'), (1, [PLANTED]))
        self.assertEqual(check('# both\nhigh/Listed.cpp high/own/Own.h\nlow/Planted.h high/User.h\n'), (0, []))

    def test_a_listed_edge_that_is_gone_fails(self):
        code, lines = check('high/Listed.cpp high/own/Own.h\nlow/Planted.h high/User.h\nlow/Base.h high/User.h\n')
        self.assertEqual(code, 1)
        self.assertEqual(lines, ['exceptions.txt: low/Base.h no longer includes high/User.h against the layer order: '
                                 'remove the line'])


if __name__ == '__main__':
    unittest.main()
