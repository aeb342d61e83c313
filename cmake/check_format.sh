#!/bin/sh
# Fails on any C++ file of the tree that .clang-format would lay out differently, and
# names each one. Run from the source root; $1 is the clang-format to use.
# To mend: clang-format -i FILE (or the whole list this prints).
set -u
format=${1:-clang-format}
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  list=$(git ls-files '*.cpp' '*.h')
else
  list=$(find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi
bad=$(printf '%s\n' "$list" | xargs -P4 -n40 "$format" --dry-run 2>&1 \
  | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
if [ -n "$bad" ]; then
  echo "These files are not laid out by .clang-format (mend with: clang-format -i FILE):"
  printf '%s\n' "$bad"
  exit 1
fi
echo "$(printf '%s\n' "$list" | wc -l) files laid out by .clang-format"
