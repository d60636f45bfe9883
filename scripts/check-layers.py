#!/usr/bin/env python3
"""Fails when an #include runs up a level or closes a loop between folders.

The levels are the application's layers (docs/architecture.md). Within one level, folders may
include each other only one way: a cycle among them is reported with its edges. Tests and
benchmarks may include anything; their own includes are not checked.

usage: check-layers.py [PROJECT_FOLDER]   (default: the folder above this script)
"""
import os
import re
import sys
from collections import defaultdict

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..'))

# Longest prefix wins. A folder not listed inherits its parent's level.
LEVELS = [
    ('platform', 0),
    ('base/src', 1),
    ('quorvel/api/endpoint', 1),
    ('quorvel/constant', 2),
    ('quorvel/helper', 2),
    ('quorvel/realm', 3),
    ('quorvel/order', 4),
    ('quorvel/api', 5),
    ('quorvel/service', 5),
    ('quorvel/holder', 6),
    ('quorvel/other', 6),
    ('quorvel/peripheral', 6),
    ('quorvel/widget', 7),
    ('quorvel/module', 7),
    ('quorvel', 8),
    ('runner', 9),
]
# Folders of one level that must not see each other at all (siblings, not layers).
APART = [('base/src', 'quorvel/api/endpoint')]
SOURCES = ('platform', 'base/src', 'quorvel', 'runner')
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def level_of(path):
    best = None
    for prefix, level in LEVELS:
        if path == prefix or path.startswith(prefix + '/'):
            if best is None or len(prefix) > len(best[0]):
                best = (prefix, level)
    return best


def main():
    problems = []
    edges = defaultdict(set)   # folder -> folders it includes from, with an example
    example = {}
    for top in SOURCES:
        for dirpath, dirnames, filenames in os.walk(os.path.join(ROOT, top)):
            for name in sorted(filenames):
                if not name.endswith(('.h', '.cpp')):
                    continue
                path = os.path.relpath(os.path.join(dirpath, name), ROOT)
                src = level_of(path)
                with open(os.path.join(ROOT, path), encoding='utf-8', errors='replace') as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = m.group(1)
                        if target.endswith('.moc') or target.startswith('moc_'):
                            continue
                        if not os.path.isfile(os.path.join(ROOT, target)):
                            problems.append(f'{path}:{number}: "{target}" is not a path from the project folder')
                            continue
                        dst = level_of(target)
                        if src is None or dst is None:
                            continue
                        if dst[1] > src[1]:
                            problems.append(f'{path}:{number}: includes "{target}" from a higher level '
                                            f'({dst[0]}, level {dst[1]} above {src[0]}, level {src[1]})')
                        for a, b in APART:
                            if {src[0], dst[0]} == {a, b} and src[0] != dst[0]:
                                problems.append(f'{path}:{number}: {src[0]} and {dst[0]} must not include each other')
                        sdir, ddir = os.path.dirname(path), os.path.dirname(target)
                        if sdir != ddir:
                            edges[sdir].add(ddir)
                            example.setdefault((sdir, ddir), f'{path}:{number}')
    # Loops between folders: any strongly connected group of more than one folder.
    index, low, stack, on, groups, counter = {}, {}, [], set(), [], [0]

    def visit(v):
        index[v] = low[v] = counter[0]; counter[0] += 1
        stack.append(v); on.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w); low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop(); on.discard(w); group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    sys.setrecursionlimit(10000)
    for v in sorted(edges):
        if v not in index:
            visit(v)
    for group in groups:
        inside = [f'  {a} -> {b} ({example[(a, b)]})' for a in group for b in sorted(edges[a]) if b in group]
        problems.append('folders include each other in a loop: ' + ', '.join(group) + '\n' + '\n'.join(inside))
    for p in problems:
        print(p)
    if problems:
        print(f'check-layers: {len(problems)} problem(s)')
        return 1
    print('check-layers: every include runs down a level or stays in its folder tree without loops')
    return 0


if __name__ == '__main__':
    sys.exit(main())
