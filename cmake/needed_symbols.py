#!/usr/bin/env python3
"""Lists the symbols of one library that some code still needs, file by file.

usage: needed_symbols.py <build dir> <library archive> <source folder or archive>...

A source folder (relative to the top of the tree) has its .cpp files compiled with the
flags of the tree's build (compile_commands.json) into a scratch folder of the build, in
batches of its own folders only (the build's unity batches mix folders), and the files of
a batch that needs the library's symbols one by one, to name them. An archive (.a) is read as it is. Prints "<file>: <symbol>" for each symbol
the code leaves undefined and the library defines, and exits with 1 when there is any.

  cmake/needed_symbols.py build build/platform/libplatform_ui.a \\
      patrona/piece patrona/grading patrona/internals patrona/notches \\
      patrona/designfile patrona/geomops patrona/rules

shows what of the platform's UI part the model still calls. A link check is the lasting
form of this (see velmora_link_check in the top CMakeLists.txt); this one names the files.
"""
import concurrent.futures
import glob
import json
import os
import shlex
import shutil
import subprocess
import sys


def defined(archive):
    """Strongly defined symbols of an archive (mangled), without the standard library's."""
    out = subprocess.run(['nm', '--defined-only', archive], capture_output=True, text=True, check=True).stdout
    names = set()
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[1] in 'TDBR' and not parts[2].startswith('_ZNSt') \
                and not parts[2].startswith('_ZSt'):
            names.add(parts[2])
    return names


def undefined(obj):
    """{object name: set of undefined symbols} of an object or of each member of an archive."""
    out = subprocess.run(['nm', '-u', '-A', obj], capture_output=True, text=True, check=True).stdout
    found = {}
    for line in out.splitlines():
        # "<archive>:<member>:  U <symbol>" or "<object>:  U <symbol>"
        where, sym = line.split()[0].rstrip(':'), line.split()[-1]
        found.setdefault(where.split(':')[-1], set()).add(sym)
    return found


def base_command(build, folder, root):
    """The compile command of a library batch of the folder's top folder (tests have more flags),
    with the build's source tree on the include path replaced by this one."""
    with open(os.path.join(build, 'compile_commands.json')) as f:
        entries = json.load(f)
    with open(os.path.join(build, 'CMakeCache.txt')) as f:
        home = next(line.split('=', 1)[1].strip() for line in f if line.startswith('CMAKE_HOME_DIRECTORY'))
    top = '/' + folder.split('/')[0] + '/'
    for e in entries:
        if top in e['file'] and '/unity/' in e['file'] and '_tests' not in e['file']:
            args = shlex.split(e['command'])
            keep, skip = [], False
            for a in args:
                if skip:
                    skip = False
                    continue
                if a in ('-o', '-c'):
                    skip = True
                    continue
                keep.append('-I' + root if a == '-I' + home else a)
            return keep, e['directory']
    sys.exit(f'no compile command of {top} in compile_commands.json')


def compile_all(build, root, folders, wanted):
    """[(file, undefined symbols)] of the folders' sources.

    The sources are compiled in batches as the unity build sorts them (cmake/unity_groups.py);
    only a batch that needs a wanted symbol has its files compiled one by one, to name them.
    """
    cmd, cwd = base_command(build, folders[0], root)
    # Quicker without optimisation; the symbols a file needs do not change with it.
    cmd = [a for a in cmd if not a.startswith('-O') and not a.startswith('-g')] + ['-O0', '-g0']
    if shutil.which('ccache') and 'ccache' not in cmd[0]:
        cmd = ['ccache'] + cmd
    scratch = os.path.join(build, 'needed-symbols')
    os.makedirs(scratch, exist_ok=True)
    sources = [os.path.relpath(src, root) for folder in folders
               for src in sorted(glob.glob(os.path.join(root, folder, '*.cpp')))]
    groups = subprocess.run([sys.executable, os.path.join(root, 'cmake', 'unity_groups.py'), root, '8'] + sources,
                            capture_output=True, text=True, check=True).stdout
    batches = {}
    for line in groups.splitlines():
        n, rel = line.split(' ', 1)
        batches.setdefault(n, []).append(rel)

    def build_one(name, text):
        src = os.path.join(scratch, name + '.cpp')
        obj = src + '.o'
        if not os.path.exists(src) or open(src).read() != text:
            with open(src, 'w') as f:
                f.write(text)
        r = subprocess.run(cmd + ['-c', src, '-o', obj], cwd=cwd, capture_output=True, text=True)
        if r.returncode != 0:
            sys.stderr.write(r.stderr)
            raise SystemExit(f'{name}: does not compile')
        return set().union(*undefined(obj).values())

    def batch(item):
        n, members = item
        text = ''.join(f'#include "{rel}"\n' for rel in members)
        syms = build_one(f'batch_{n}', text)
        if len(members) == 1 or not syms & wanted:
            return [(members[0] if len(members) == 1 else f'batch {n}', syms)]
        return [(rel, build_one(rel.replace('/', '_'), f'#include "{rel}"\n')) for rel in members]

    jobs = int(os.environ.get('JOBS', '3'))
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        return [pair for result in pool.map(batch, sorted(batches.items())) for pair in result]


def demangle(names):
    out = subprocess.run(['c++filt'], input='\n'.join(names), capture_output=True, text=True).stdout
    return out.splitlines()


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    build, library, sources = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3:]
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    wanted = defined(library)
    objects = []
    folders = [s for s in sources if not s.endswith('.a')]
    for s in sources:
        if s.endswith('.a'):
            objects += [(name, syms) for name, syms in undefined(s).items()]
    objects += compile_all(build, root, folders, wanted) if folders else []
    found = 0
    for name, syms in sorted(objects):
        needed = sorted(syms & wanted)
        for sym in demangle(needed) if needed else []:
            print(f'{name}: {sym}')
            found += 1
    print(f'{found} symbol use(s) of {os.path.basename(library)}', file=sys.stderr)
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
