#!/usr/bin/env python3
"""The path check on tests/fixtures/doc_paths: a document and a folder README naming files that
exist (from the root, from the README's folder, as a unit's stem, as a bare name) pass; the ones
that are gone are each named with their file and line; texts that are no paths are left alone."""
import os
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, '..', '..', 'scripts', 'check_doc_paths.py')
ROOT = os.path.join(HERE, '..', 'fixtures', 'doc_paths')


class DocPathCheck(unittest.TestCase):
    def test_only_the_missing_paths_are_reported(self):
        run = subprocess.run([sys.executable, SCRIPT, '--root', ROOT,
                              '--layers', os.path.join(ROOT, 'layers.txt')],
                             capture_output=True, text=True)
        self.assertEqual((run.returncode, run.stdout.splitlines()), (1, [
            'docs/notes.md:4: `eng/Gone.h` does not exist',
            'docs/notes.md:4: `Missing.cpp` does not exist',
            'eng/README.md:2: `sub/Lost.h` does not exist',
        ]))


if __name__ == '__main__':
    unittest.main()
