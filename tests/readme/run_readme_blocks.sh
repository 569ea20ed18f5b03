#!/usr/bin/env bash
# Runs the README's ```sh blocks in order, each in a bash of its own (-e,
# pipefail), in WORK_DIR: a tree whose entries are links to those of the
# source tree, build/ being a link to BUILD_DIR, so that the blocks find
# build/... as after `make` and write nothing into the source tree. A block
# whose first line is "# skip: REASON" is reported and not run. Fails at
# the first block that fails, showing it.
# Usage: run_readme_blocks.sh SOURCE_DIR BUILD_DIR WORK_DIR
set -euo pipefail
source_dir=$1 build_dir=$2 work=$3

rm -rf "$work"
mkdir -p "$work/tree" "$work/blocks"
for entry in "$source_dir"/* "$source_dir"/.[!.]*; do
  name=${entry##*/}
  case $name in build | build-* | .git | packages) continue ;; esac
  ln -s "$entry" "$work/tree/$name"
done
ln -s "$build_dir" "$work/tree/build"

# Each block into blocks/N.sh, its indentation (inside a list item) removed.
awk -v dir="$work/blocks" '
  match($0, /^ *```sh *$/) { indent = RLENGTH - length("```sh"); sub(/ *$/, "", $0);
                             indent = index($0, "`") - 1; n++; file = sprintf("%s/%02d.sh", dir, n);
                             inside = 1; printf "" > file; next }
  inside && $0 ~ /^ *``` *$/ { inside = 0; close(file); next }
  inside { print substr($0, indent + 1) >> file }
' "$source_dir/README.md"

run=0 skipped=0
for block in "$work"/blocks/*.sh; do
  first=$(head -n 1 "$block")
  if [[ $first == "# skip:"* ]]; then
    echo "skipped ${block##*/} (${first#\# skip: })"
    skipped=$((skipped + 1))
    continue
  fi
  echo "=== ${block##*/}"
  sed 's/^/    /' "$block"
  if ! (cd "$work/tree" && bash -eo pipefail "$block"); then
    echo "FAILED: README block ${block##*/} (above)"
    exit 1
  fi
  run=$((run + 1))
done
echo "README: $run blocks run, $skipped skipped"
[ "$run" -gt 0 ]
