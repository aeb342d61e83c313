#!/usr/bin/env python3
"""Sorts one target's sources into unity batches (see cmake/Unity.cmake).

usage: unity_groups.py <root> <batch size> <source relative to root>...
Prints one line per source: "<batch number> <source>".

A file's private names are those it declares at the left margin that no header it
includes (directly or not) declares: the contents of unnamed namespaces, static
functions, the members of its unscoped enums, its own macros. Two files may share a batch when neither's private names are declared by
the other, or by a header the other includes (which would make a name ambiguous, or
worse, quietly pick another overload), and when both open the same namespaces with
using-directives. The reading is coarse on purpose: a name too many only costs a
smaller batch.
"""
import os
import re
import sys

KEYWORD = re.compile(r'^(namespace|template|extern|friend|static_assert|public|private|protected|'
                     r'return|typedef)[^A-Za-z0-9_]')
DIRECTIVE = re.compile(r'^using +namespace +([A-Za-z_:]+)')
ALIAS = re.compile(r'^using +([A-Za-z_]\w*) *=')
USING_DECL = re.compile(r'^using +[\w:]*::([A-Za-z_]\w*) *;')
TYPE = re.compile(r'^(?:struct|class|union|enum|enum +class|enum +struct) +([A-Za-z_]\w*)')
# A function, variable or constant: the identifier before the first (, =, [, { or ;.
# A qualified one (Class::Method) is skipped: it is defined once in the program anyway.
DECL = re.compile(r'^([^(=\[{;]*[^A-Za-z0-9_:(=\[{;])?([A-Za-z_]\w*) *[(=\[{;]')
MORE = re.compile(r', *([A-Za-z_]\w*) *=[^=]')
# An unscoped enum opened at the left margin of a source file: its members are names of
# the file (enum class members stay inside their type).
ENUM_OPEN = re.compile(r'^enum(?! +(?:class|struct)\b)[^;{]*\{([^}]*)(\})?')
ENUM_MEMBER = re.compile(r'^\s*([A-Za-z_]\w*)\s*(?:=|,|$)')
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
DEFINE = re.compile(r'^\s*#\s*define\s+([A-Za-z_]\w*)')

root = ''
_scans = {}


def scan(rel):
    """(names declared at the left margin, namespaces opened, project includes)."""
    if rel in _scans:
        return _scans[rel]
    names, opened, includes = set(), set(), []
    try:
        text = open(os.path.join(root, rel), encoding='utf-8', errors='replace').read()
    except OSError:
        text = ''
    in_enum = False
    for line in text.splitlines():
        if in_enum:
            if line.startswith('}'):
                in_enum = False
            elif ENUM_MEMBER.match(line):
                names.add(ENUM_MEMBER.match(line).group(1))
            continue
        m = ENUM_OPEN.match(line) if rel.endswith('.cpp') else None
        if m:
            names.update(re.findall(r'(?:^|,)\s*([A-Za-z_]\w*)', m.group(1)))
            in_enum = m.group(2) is None
        m = INCLUDE.match(line)
        if m:
            if os.path.isfile(os.path.join(root, m.group(1))):
                includes.append(m.group(1))
            continue
        m = DEFINE.match(line)
        if m:
            # A macro stays defined for the rest of its batch.
            names.add(m.group(1))
            continue
        if not re.match(r'[A-Za-z_]', line) or KEYWORD.match(line):
            continue
        m = DIRECTIVE.match(line)
        if m:
            if not re.match(r'std(::|$)', m.group(1)):
                opened.add(m.group(1))
            continue
        m = ALIAS.match(line) or USING_DECL.match(line)
        if m:
            names.add(m.group(1))
            continue
        if line.startswith('using '):
            continue
        m = TYPE.match(line)
        if m:
            names.add(m.group(1))
            continue
        m = DECL.match(line)
        if m:
            prefix, name = m.group(1) or '', m.group(2)
            # A line that starts with an all-capitals name is a macro's use (TEST(...)).
            if prefix == '' and re.fullmatch(r'[A-Z0-9_]+', name):
                continue
            if name != 'operator':
                names.add(name)
            names.update(MORE.findall(line))
    _scans[rel] = (names, opened, includes)
    return _scans[rel]


_visible = {}


def visible(rel):
    """Names declared by the headers rel includes, directly or not."""
    if rel in _visible:
        return _visible[rel]
    seen, todo = set(), list(scan(rel)[2])
    while todo:
        h = todo.pop()
        if h not in seen:
            seen.add(h)
            todo.extend(scan(h)[2])
    names = set()
    for h in seen:
        names |= scan(h)[0]
    _visible[rel] = names
    return names


def main():
    global root
    root = sys.argv[1]
    size = int(sys.argv[2])
    sources = sys.argv[3:]
    batches = []  # [files, private names, names seen, opened namespaces]
    for rel in sources:
        names, opened, _ = scan(rel)
        seen = visible(rel)
        private = names - seen
        chosen = None
        # Newest batch first: neighbouring files (one folder, the same headers) mostly
        # stay together, and a file that clashes with its neighbours fills an older one.
        for b in reversed(batches):
            if (len(b[0]) < size and b[3] == opened and not (private & (b[1] | b[2]))
                    and not (b[1] & (names | seen))):
                chosen = b
                break
        if chosen is None:
            chosen = [[], set(), set(), opened]
            batches.append(chosen)
        chosen[0].append(rel)
        chosen[1] |= private
        chosen[2] |= names | seen
    for i, b in enumerate(batches):
        for rel in b[0]:
            print(i, rel)


if __name__ == '__main__':
    main()
