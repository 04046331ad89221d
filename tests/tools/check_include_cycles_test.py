#!/usr/bin/env python3
"""The include cycle check on the fixture trees of tests/fixtures/include_cycles: a planted cycle
between two top-level folders, and one between two sub-folders of components/, fail it, naming the
include that closes the cycle."""
import os
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, '..', '..', 'scripts', 'check_include_cycles.py')
FIXTURES = os.path.join(HERE, '..', 'fixtures', 'include_cycles')


def check(tree):
    root = os.path.join(FIXTURES, tree)
    arguments = [sys.executable, SCRIPT, '--root', root, '--layers', os.path.join(root, 'layers.txt')]
    run = subprocess.run(arguments, capture_output=True, text=True)
    return run.returncode, run.stdout.splitlines()


class IncludeCycleCheck(unittest.TestCase):
    def test_a_cycle_between_folders_names_the_include_that_closes_it(self):
        self.assertEqual(check('top'), (1, [
            'low/Planted.h:3: includes high/User.h, which closes the include cycle high -> low -> high',
            '  high -> low: high/User.h:2 includes low/Base.h',
        ]))

    def test_a_cycle_between_sub_folders_of_components_fails_too(self):
        self.assertEqual(check('sub'), (1, [
            'components/y/Y.h:3: includes components/x/X.h, which closes the include cycle '
            'components/x -> components/y -> components/x',
            '  components/x -> components/y: components/x/X.h:2 includes components/y/Y.h',
        ]))


if __name__ == '__main__':
    unittest.main()
