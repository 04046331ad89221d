#!/usr/bin/env python3
"""Fails when the documents name a file or folder that is not in the tree.

The documents are docs/*.md and the README.md of every engine folder (the folders of the layer
table and the folders under them). A backquoted text is a path when it has no space and either holds
a "/" or ends in a source or document extension; it must exist relative to the root or to the
document's own folder, as written or as a unit's stem (`core/CInst` for its .h and .cpp). Build
outputs (`build/...`, `generated/...`, `templates/...`), absolute and home paths, and texts with
wildcards or placeholders, and benchmark names (`BM_Push/64`) are not checked.
Each missing path is reported with its file and line. Exit status 1 when any is missing.
"""
import argparse
import os
import re
import sys

BACKQUOTED = re.compile(r'`([^`\n]+)`')
EXTENSIONS = ('.h', '.cpp', '.c', '.def', '.inc', '.py', '.md', '.txt', '.cmake', '.rb', '.sh')
NOT_CHECKED_STARTS = ('build/', 'generated/', 'templates/', '/', '~', '$', '.', '-')
STEM_EXTENSIONS = ('', '.h', '.cpp', '.py', '.def')
PLACEHOLDER = re.compile(r'[*?<>{}\[\]|=:;,()\'"\\]|\.\.\.')


def engine_folders(layers_path):
    folders = []
    with open(layers_path, encoding='utf-8') as table:
        for line in table:
            line = line.split('#', 1)[0].strip()
            if line:
                folders.extend(f.rstrip('/') for f in line.partition('|')[0].split()[1:])
    return folders


def documents(root, layers_path):
    found = []
    docs = os.path.join(root, 'docs')
    if os.path.isdir(docs):
        found += [os.path.join('docs', n) for n in sorted(os.listdir(docs)) if n.endswith('.md')]
    for top in sorted({f.split('/', 1)[0] for f in engine_folders(layers_path)}):
        for folder, subfolders, files in os.walk(os.path.join(root, top)):
            subfolders.sort()
            if 'README.md' in files:
                found.append(os.path.relpath(os.path.join(folder, 'README.md'), root))
    return found


def is_path(text):
    if (' ' in text or text.startswith(NOT_CHECKED_STARTS) or text.startswith('BM_')
            or PLACEHOLDER.search(text)):
        return False
    return '/' in text or text.endswith(EXTENSIONS)


def exists(root, document, text, names):
    if '/' not in text:
        return text in names  # a bare file name: somewhere in the tree
    bases = (root, os.path.join(root, os.path.dirname(document)))
    return any(os.path.exists(os.path.join(base, text.rstrip('/')) + extension)
               for base in bases for extension in STEM_EXTENSIONS)


def file_names(root):
    names = set()
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = [s for s in subfolders if not s.startswith(('.', 'build'))]
        names.update(files)
    return names


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--root', required=True)
    parser.add_argument('--layers', required=True)
    arguments = parser.parse_args()
    names = file_names(arguments.root)
    missing = []
    for document in documents(arguments.root, arguments.layers):
        with open(os.path.join(arguments.root, document), encoding='utf-8') as text:
            for number, line in enumerate(text, 1):
                for quoted in BACKQUOTED.findall(line):
                    if is_path(quoted) and not exists(arguments.root, document, quoted, names):
                        missing.append(f'{document}:{number}: `{quoted}` does not exist')
    for line in missing:
        print(line)
    return 1 if missing else 0


if __name__ == '__main__':
    sys.exit(main())
