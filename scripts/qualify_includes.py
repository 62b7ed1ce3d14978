#!/usr/bin/env python3
"""Moves files and qualifies every quoted #include by its folder, the project root being the one
include folder.

    scripts/qualify_includes.py [--moves FILE] [--dry-run]

FILE lists moves, one "old new" pair a line (a file or a whole folder); they are made with git mv
so that history follows. Every quoted include that names a file of the tree (by a path relative to
the including file, or by a unique file name) is then written as its path from the root. Includes
of generated files (not in the tree) are left as they stand and listed.
"""
import os
import re
import subprocess
import sys

ROOT = subprocess.check_output(['git', 'rev-parse', '--show-toplevel'], text=True).strip()
os.chdir(ROOT)
INCLUDE = re.compile(r'^(\s*#\s*include\s*)"([^"]+)"(.*)$')
SOURCES = ('.h', '.cpp', '.h.in', '.c', '.cc', '.hpp')

# A file name found in two folders: the folder a test program searched first, by the includer's folder.
AMBIGUOUS = {
    'TestServer.h': {'documents/tests': 'testkit/TestServer.h',
                     '*': 'framework/tests/TestServer.h'},
}


def tracked():
    # Once each, also while a merge lists a conflicted file at every stage.
    return sorted(set(subprocess.check_output(['git', 'ls-files'], text=True).split('\n')[:-1]))


def read_moves(path):
    moves = []
    if path:
        for line in open(path, encoding='utf-8'):
            line = line.split('#', 1)[0].strip()
            if line:
                old, new = line.split()
                moves.append((old.rstrip('/'), new.rstrip('/')))
    return moves


def moved(path, moves):
    for old, new in moves:
        if path == old:
            return new
        if path.startswith(old + '/'):
            return new + path[len(old):]
    return path


def main():
    args = sys.argv[1:]
    dry = '--dry-run' in args
    moves = read_moves(args[args.index('--moves') + 1]) if '--moves' in args else []
    files = tracked()
    fileset = set(files)
    by_name = {}
    for f in files:
        by_name.setdefault(os.path.basename(f), []).append(f)

    def resolve(includer, name):
        here = os.path.dirname(includer)
        rel = os.path.normpath(os.path.join(here, name))
        if rel in fileset:
            return rel
        if name in fileset:
            return name
        base = os.path.basename(name)
        cands = [c for c in by_name.get(base, []) if c.endswith('/' + name) or c == name]
        if not cands and name.startswith('../'):
            cands = by_name.get(base, [])  # a relative path to a file that has moved since
        if len(cands) == 1:
            return cands[0]
        if base in AMBIGUOUS:
            return AMBIGUOUS[base].get(here, AMBIGUOUS[base]['*'])
        return None

    rewrites = {}
    unresolved = set()
    for f in files:
        # The precompiled headers are compiled by targets of their own, without the project's include folder.
        if not f.endswith(SOURCES) or f.startswith('cmake/'):
            continue
        with open(f, encoding='utf-8') as fh:
            lines = fh.read().split('\n')
        changed = False
        for i, line in enumerate(lines):
            m = INCLUDE.match(line)
            if not m:
                continue
            target = resolve(f, m.group(2))
            if target is None:
                unresolved.add((f, m.group(2)))
                continue
            new = moved(target, moves)
            if new != m.group(2):
                lines[i] = '%s"%s"%s' % (m.group(1), new, m.group(3))
                changed = True
        if changed:
            rewrites[f] = '\n'.join(lines)

    for f, n in sorted(unresolved):
        print('left as it stands: %s: "%s"' % (f, n), file=sys.stderr)
    if dry:
        print('%d files would change' % len(rewrites))
        return
    for f, text in rewrites.items():
        with open(f, 'w', encoding='utf-8') as fh:
            fh.write(text)
    for old, new in moves:
        os.makedirs(os.path.dirname(new) or '.', exist_ok=True)
        if os.path.isdir(old) and os.path.isdir(new):
            for entry in sorted(os.listdir(old)):
                subprocess.check_call(['git', 'mv', os.path.join(old, entry), os.path.join(new, entry)])
        else:
            subprocess.check_call(['git', 'mv', old, new])
    print('%d files rewritten, %d moves' % (len(rewrites), len(moves)))


if __name__ == '__main__':
    main()
