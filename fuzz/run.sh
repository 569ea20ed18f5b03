#!/usr/bin/env bash
# fuzz/run.sh BUILD_DIR [TARGET...]: runs the libFuzzer targets built in
# BUILD_DIR (all of them unless named) one after another, each for
# FUZZ_SECONDS seconds (default 120), niced and in a single process.
#
# Each target grows its own corpus in BUILD_DIR/fuzz-corpus/<target>/ (kept
# between runs) from its seeds: the committed files in fuzz/corpus/<target>/,
# the sample study data, the binary seeds made by fuzz_seeds, and the
# regression corpus fuzz/regressions/<target>/. Findings (crashes, leaks,
# time-outs, out-of-memory) land in BUILD_DIR/fuzz-artifacts/<target>/; each
# new one is reported with the command that reproduces it. Every run appends
# its figures to BUILD_DIR/fuzz-logs/history.tsv.
#
# Exit status: 0 when no target found anything new, 1 otherwise.
# FUZZ_ARGS adds options to every libFuzzer command line.
set -uo pipefail

if [ $# -lt 1 ]; then
  echo "usage: $0 BUILD_DIR [TARGET...]" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
shift
seconds=${FUZZ_SECONDS:-120}
bin=$build/fuzz

if [ $# -gt 0 ]; then
  targets=("$@")
else
  mapfile -t targets < "$bin/targets.txt"
fi

# Limits of every run: a small file must not make a reader allocate much.
limits=(-rss_limit_mb=512 -malloc_limit_mb=300 -timeout=25)
# A smaller quarantine of freed memory than ASan's 256 MB keeps a long run's
# resident size about what the readers use, so the RSS limit means something.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=64:allocator_release_to_os_interval_ms=1000}

# Largest input per target: room for a 256-entry palette and some pixel
# data, or a few dozen lines of text.
max_len() {
  case "$1" in
    bmp_open|jpg_open|png_open) echo 8192 ;;
    text_out) echo 16384 ;;
    *) echo 4096 ;;
  esac
}

# Files of the sample study data, and the demo's pictures that the build
# generates, that seed a target.
sample_seeds() {
  local data=$root/samples/data pictures=$build/demo/pictures
  case "$1" in
    bmp_open) find "$pictures" -maxdepth 1 -type f -name '*.bmp' ;;
    jpg_open) find "$pictures" -maxdepth 1 -type f -name '*.jpg' ;;
    png_open) find "$pictures" -maxdepth 1 -type f -name '*.png' ;;
    fread_quizdeck) find "$data" -maxdepth 1 -type f -name '*.wp' ;;
    chapter_create) find "$data" -maxdepth 1 -type f -name '*.idx' ;;
    chapter_create2) find "$data" -maxdepth 1 -type f -name '*.tsv' ;;
    fread_chapter) find "$data" -maxdepth 1 -type f ;;
    studycheck_lines) find "$data" -maxdepth 1 -type f \( -name '*.wp' -o -name '*.tsv' \) ;;
    studycheck_chapters) find "$data" -maxdepth 1 -type f \( -name '*.idx' -o -name '*.tsv' \) ;;
  esac 2>/dev/null
}

# Seeds are made afresh for each run, in a folder of its own so that runs
# of different targets may go side by side.
seeds=$(mktemp -d "$build/fuzz-seeds.XXXXXX") || exit 1
trap 'rm -rf "$seeds"' EXIT
"$bin/fuzz_seeds" "$seeds" || exit 1
mkdir -p "$build/fuzz-logs"
history=$build/fuzz-logs/history.tsv
[ -f "$history" ] || printf 'date\ttarget\tseconds\texecs\tcov\tft\tcorpus\tresult\n' > "$history"

found=0
summary=()
for t in "${targets[@]}"; do
  exe=$bin/fuzz_$t
  if [ ! -x "$exe" ]; then
    echo "fuzz: no target $t in $bin" >&2
    found=1
    continue
  fi
  corpus=$build/fuzz-corpus/$t
  artifacts=$build/fuzz-artifacts/$t
  log=$build/fuzz-logs/$t.log
  mkdir -p "$corpus" "$artifacts" "$seeds/$t"
  while read -r f; do [ -n "$f" ] && cp "$f" "$seeds/$t/"; done < <(sample_seeds "$t")
  dirs=("$corpus" "$seeds/$t")
  for d in "$root/fuzz/corpus/$t" "$root/fuzz/regressions/$t"; do
    [ -d "$d" ] && dirs+=("$d")
  done
  opts=("${limits[@]}" -max_len="$(max_len "$t")" -max_total_time="$seconds"
        -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$artifacts/")
  [ -f "$root/fuzz/dict/$t.dict" ] && opts+=(-dict="$root/fuzz/dict/$t.dict")

  before=$(ls "$artifacts")
  echo "fuzz: $t for ${seconds}s (log: $log)"
  started=$SECONDS
  # shellcheck disable=SC2086
  (cd "$artifacts" && nice -n 10 "$exe" "${opts[@]}" ${FUZZ_ARGS:-} "${dirs[@]}") > "$log" 2>&1
  status=$?
  elapsed=$((SECONDS - started))

  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  last=$(grep -aE '^#[0-9]+[[:space:]]' "$log" | tail -1)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  units=$(sed -n 's/.* corp: \([0-9]*\/[0-9a-zA-Z]*\).*/\1/p' <<<"$last")
  new=$(comm -13 <(echo "$before") <(ls "$artifacts") | grep -v '^slow-unit-' || true)
  if [ -n "$new" ] || [ $status -ne 0 ]; then
    result="FOUND"
    found=1
    echo "fuzz: $t found something (status $status):"
    grep -a -m1 -E 'ERROR: |runtime error:|fuzz check failed|SUMMARY:' "$log" | sed 's/^/  /'
    for f in $new; do
      echo "  reproducer: $artifacts/$f"
      echo "  replay:     $exe $artifacts/$f"
    done
  else
    result="clean"
  fi
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$(date -Is)" "$t" "$elapsed" "${execs:-?}" \
    "${cov:-?}" "${ft:-?}" "${units:-?}" "$result" >> "$history"
  summary+=("$(printf '%-16s %6ss %12s execs  cov %-6s ft %-6s corpus %-10s %s' "$t" "$elapsed" \
    "${execs:-?}" "${cov:-?}" "${ft:-?}" "${units:-?}" "$result")")
done

echo
echo "fuzz summary:"
printf '  %s\n' "${summary[@]}"
exit $found
