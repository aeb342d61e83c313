#!/usr/bin/env python3
"""Checks cmake/unity_groups.py on small trees: files whose private names would meet in
one translation unit go to different batches, others share one.

usage: unity_groups_test.py [unity_groups.py]
"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
GROUPS = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, 'unity_groups.py')

# (name, {file: text}, whether a.cpp and b.cpp may share a batch)
CASES = [
    ('an enum member against a constant',
     {'a.cpp': 'namespace {\nenum : int {\n    TagEnd = 0,\n    TagSummary = 11,\n};\n}\n',
      'b.cpp': 'namespace {\nconstexpr int TagSummary = 11;\n}\n'}, False),
    ('a one-line enum against a function',
     {'a.cpp': 'enum Mode { ModeA, ModeB };\n',
      'b.cpp': 'static int ModeB() { return 1; }\n'}, False),
    ('scoped enum members stay in their type',
     {'a.cpp': 'enum class Mode {\n    ModeA,\n    ModeB,\n};\n',
      'b.cpp': 'static int ModeB() { return 1; }\n'}, True),
    ('unrelated names',
     {'a.cpp': 'namespace {\nenum : int {\n    TagEnd = 0,\n};\n}\n',
      'b.cpp': 'namespace {\nconstexpr int Other = 1;\n}\n'}, True),
]

failed = 0
for name, files, together in CASES:
    with tempfile.TemporaryDirectory() as root:
        for rel, text in files.items():
            with open(os.path.join(root, rel), 'w') as f:
                f.write(text)
        out = subprocess.run([sys.executable, GROUPS, root, '8', 'a.cpp', 'b.cpp'],
                             capture_output=True, text=True, check=True).stdout
        batch = dict(reversed(line.split(' ', 1)) for line in out.splitlines())
        if (batch['a.cpp'] == batch['b.cpp']) != together:
            print(f'{name}: a.cpp and b.cpp {"apart" if together else "in one batch"}:\n{out}')
            failed += 1
sys.exit(1 if failed else 0)
