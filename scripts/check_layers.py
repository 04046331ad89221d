#!/usr/bin/env python3
"""Checks every quoted #include of the engine's folders against the layer table.

A source may include a header of its own layer or of a layer its line of the table names. Exit
status 1 names every offence as file:line.
"""
import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE_SUFFIXES = ('.h', '.cpp', '.def', '.inc')


def read_table(path):
    """[(layer, [folder prefixes], set(may use))], lowest layer first."""
    layers = []
    with open(path, encoding='utf-8') as table:
        for line in table:
            line = line.split('#', 1)[0].strip()
            if not line:
                continue
            left, _, uses = line.partition('|')
            name, *folders = left.split()
            layers.append((name, [f.rstrip('/') + '/' for f in folders], set(uses.split())))
    return layers


def layer_of(path, layers):
    # The longest folder prefix wins, so plugin/presets/ can belong to another layer than plugin/.
    best, best_length = None, 0
    for name, folders, _ in layers:
        for folder in folders:
            if path.startswith(folder) and len(folder) > best_length:
                best, best_length = name, len(folder)
    return best


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--root', required=True)
    parser.add_argument('--layers', required=True)
    args = parser.parse_args()

    layers = read_table(args.layers)
    uses = {name: allowed for name, _, allowed in layers}
    offences = []
    for name, folders, _ in layers:
        for folder in folders:
            for directory, _, files in sorted(os.walk(os.path.join(args.root, folder))):
                for file in sorted(files):
                    if not file.endswith(SOURCE_SUFFIXES):
                        continue
                    source = os.path.relpath(os.path.join(directory, file), args.root)
                    source_layer = layer_of(source, layers)
                    if source_layer != name:
                        continue
                    with open(os.path.join(args.root, source), encoding='utf-8', errors='replace') as text:
                        for number, line in enumerate(text, 1):
                            match = INCLUDE.match(line)
                            if not match:
                                continue
                            header = match.group(1)
                            header_layer = layer_of(header, layers)
                            if header_layer is None or header_layer == source_layer:
                                continue
                            if header_layer in uses[source_layer]:
                                continue
                            offences.append(f'{source}:{number}: layer {source_layer} may not include '
                                            f'{header} (layer {header_layer})')
    for offence in offences:
        print(offence)
    return 1 if offences else 0


if __name__ == '__main__':
    sys.exit(main())
