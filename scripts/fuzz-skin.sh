#!/usr/bin/env bash
# usage: scripts/fuzz-skin.sh [--seconds N]     (default: 1,000,000 executions, however long)
#
# Fuzzes the skin engine's archive reader and LZHUF decoder natively with libFuzzer (clang,
# AddressSanitizer, UndefinedBehaviorSanitizer): arbitrary archives and arbitrary unpacked
# containers. Seeds are the reference streams and skins beside the repository and the default
# skin. Prints the executions a second; exits non-zero on any crash, hang, leak or sanitizer
# report, and the failing input is left in build/fuzz-skin/.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
seconds=
while [ $# -gt 0 ]; do
  case $1 in
    --seconds) seconds=$2; shift 2 ;;
    *) echo "usage: $0 [--seconds N]" >&2; exit 2 ;;
  esac
done

work=$repo/build/fuzz-skin
mkdir -p "$work/corpus" "$work/seeds"
fuzzer=$work/fuzz_skin_archive
decoder=skin/lzh.cpp
sources=(tests/fuzz/fuzz_skin_archive.cpp skin/skinread.cpp skin/skinmessage_host.cpp)
needs_build=0
[ -x "$fuzzer" ] || needs_build=1
for s in "${sources[@]}" $decoder skin/lzh.h skin/skinread.h scripts/fuzz-skin.sh; do
  [ "$repo/$s" -nt "$fuzzer" ] 2>/dev/null && needs_build=1
done
if [ $needs_build = 1 ]; then
  echo "fuzz-skin: building $fuzzer"
  flags=(-std=c++20 -g -O2 -fno-sanitize-recover=all -Iskin)
  # The decoder compares tree frequencies for every bit it reads: tracing those comparisons
  # teaches the fuzzer nothing and took most of its time. Its branches still count as coverage.
  (cd "$repo" &&
   clang++ "${flags[@]}" -fsanitize=fuzzer-no-link,address,undefined \
     -fno-sanitize-coverage=trace-cmp -c $decoder -o "$work/lzh.o" &&
   clang++ "${flags[@]}" -fsanitize=fuzzer,address,undefined "${sources[@]}" "$work/lzh.o" \
     -o "$fuzzer")
fi

fixtures=$repo/../shared/fixtures
for f in "$fixtures"/lzhuf/*.lzh "$fixtures"/skins/*.skn "$fixtures"/skins/*.unpacked; do
  [ -f "$f" ] && cp "$f" "$work/seeds/"
done
# The default skin, packed by the tool the build uses.
"$repo/scripts/skin-pack" pack "$work/seeds/mxskin20.skn" "$repo/skin/default"
"$repo/scripts/skin-pack" unlzh "$work/seeds/mxskin20.skn" "$work/seeds/mxskin20.unpacked"

if [ -n "$seconds" ]; then
  run=(-max_total_time="$seconds"); what="$seconds s"
else
  run=(-runs=1000000); what="1,000,000 executions"
fi
echo "fuzz-skin: fuzzing for $what"
cd "$work"
set +e
"$fuzzer" "${run[@]}" -max_len=8192 -timeout=20 -rss_limit_mb=2048 \
  -print_final_stats=1 corpus seeds > fuzz.log 2>&1
status=$?
set -e
grep -E "^(Done|stat::)" fuzz.log || true
if [ "$status" != 0 ]; then
  grep -E -A30 "^==[0-9]+==|runtime error|deadly signal|timeout|out-of-memory" fuzz.log | head -60 >&2
  echo "fuzz-skin: FAILED (exit $status); the log and the crashing input are in $work" >&2
  exit 1
fi
rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' fuzz.log)
echo "fuzz-skin: passed, no crash and no sanitizer report in $what ($rate executions a second)"
