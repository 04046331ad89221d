#!/usr/bin/env python3
"""Fails when the engine's folders include each other in a cycle.

The nodes are the top-level folders of the layer table, and the sub-folders of components/ each on
their own; an edge is a quoted #include from a source of one node of a header of another. A cycle is
reported with the file and line of the include that closes it. Exit status 1 on a cycle.
"""
import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE_SUFFIXES = ('.h', '.cpp', '.def', '.inc')
SPLIT_FOLDERS = ('components',)


def folders_of_table(path):
    folders = set()
    with open(path, encoding='utf-8') as table:
        for line in table:
            line = line.split('#', 1)[0].strip()
            if not line:
                continue
            left = line.partition('|')[0].split()
            folders.update(f.split('/', 1)[0] for f in left[1:])
    return folders


def node_of(path, tops):
    parts = path.split('/')
    if parts[0] not in tops:
        return None
    if parts[0] in SPLIT_FOLDERS and len(parts) > 2:
        return parts[0] + '/' + parts[1]
    return parts[0]


def include_edges(root, tops):
    """{(from, to): (file, line, included)}: the first include that makes each edge."""
    edges = {}
    for top in sorted(tops):
        for directory, _, files in sorted(os.walk(os.path.join(root, top))):
            for file in sorted(files):
                if not file.endswith(SOURCE_SUFFIXES):
                    continue
                source = os.path.relpath(os.path.join(directory, file), root).replace(os.sep, '/')
                here = node_of(source, tops)
                with open(os.path.join(root, source), encoding='utf-8', errors='replace') as text:
                    for number, line in enumerate(text, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        there = node_of(match.group(1), tops)
                        if there and there != here and os.path.exists(os.path.join(root, match.group(1))):
                            edges.setdefault((here, there), (source, number, match.group(1)))
    return edges


def find_cycle(edges):
    """A list of nodes [a, b, ..., a] on a cycle, or None."""
    graph = {}
    for a, b in sorted(edges):
        graph.setdefault(a, []).append(b)
    state = {}
    path = []

    def visit(node):
        state[node] = 'open'
        path.append(node)
        for next_node in graph.get(node, []):
            if state.get(next_node) == 'open':
                return path[path.index(next_node):] + [next_node]
            if next_node not in state:
                found = visit(next_node)
                if found:
                    return found
        path.pop()
        state[node] = 'done'
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--root', required=True)
    parser.add_argument('--layers', required=True)
    args = parser.parse_args()
    edges = include_edges(args.root, folders_of_table(args.layers))
    cycle = find_cycle(edges)
    if not cycle:
        return 0
    source, number, included = edges[(cycle[-2], cycle[-1])]
    print(f'{source}:{number}: includes {included}, which closes the include cycle {" -> ".join(cycle)}')
    for a, b in zip(cycle, cycle[1:-1] if len(cycle) > 2 else []):
        file, line, header = edges[(a, b)]
        print(f'  {a} -> {b}: {file}:{line} includes {header}')
    return 1


if __name__ == '__main__':
    sys.exit(main())
