#!/bin/bash
# fuzz/run.sh: fuzzes every target of fuzz/ with the programs of build/fuzz/bin, for FUZZ_SECONDS
# (default 900) each, JOBS (default: the cores) at once; FUZZ_TARGETS, when set, names the targets
# to run (as "html_import_fuzz csv_import_fuzz"), in place of all. Each target works on a corpus of
# its own in build/fuzz/corpus/TARGET, after its seeds in fuzz/seeds/TARGET, with the tokens of
# fuzz/xml.dict where it reads XML or HTML. Its output goes to build/fuzz/logs/TARGET.log, and its
# coverage is printed when it ends.
#
# The first finding ends the pass: no further target starts, the running ones are stopped, the
# finding's log is printed and the run fails. libFuzzer leaves the input as
# build/fuzz/TARGET-crash-* (or -leak-, -timeout-, -oom-). Run from the project's root.
set -u

seconds=${FUZZ_SECONDS:-900}
jobs=${JOBS:-$(nproc)}
xml_targets=" word_part_fuzz sheet_part_fuzz presentation_part_fuzz rio_fuzz xml_reader_fuzz html_import_fuzz html_tree_fuzz "

mkdir -p build/fuzz/logs
declare -A running=()  # process id -> target
failed=

# Starts `$1` in the background.
start() {
  local target=$1 seeds=fuzz/seeds/$1 dict=
  mkdir -p "build/fuzz/corpus/$target"
  test -d "$seeds" || seeds=
  case $xml_targets in *" $target "*) dict=-dict=fuzz/xml.dict ;; esac
  echo "$target: $seconds s"
  "build/fuzz/bin/$target" -max_total_time="$seconds" -timeout=60 $dict \
    -artifact_prefix="build/fuzz/$target-" -print_final_stats=1 \
    "build/fuzz/corpus/$target" $seeds >"build/fuzz/logs/$target.log" 2>&1 &
  running[$!]=$target
}

# Waits for one running target to end and reports it; a failure stops the others.
reap() {
  local pid status target log
  wait -n -p pid "${!running[@]}"
  status=$?
  target=${running[$pid]}
  unset "running[$pid]"
  log=build/fuzz/logs/$target.log
  if ((status == 0)); then
    echo "$target: $(grep -o 'cov: [0-9]*' "$log" | tail -n 1)"
    return
  fi
  tail -n 40 "$log"
  echo "$target found a fault (exit $status): see $log"
  failed=$target
  for pid in "${!running[@]}"; do
    echo "${running[$pid]}: stopped"
    kill -TERM "$pid" 2>/dev/null
  done
  for pid in "${!running[@]}"; do wait "$pid"; done
  running=()
}

targets=${FUZZ_TARGETS:-$(for source in fuzz/*.cc; do basename "$source" .cc; done)}
for target in $targets; do
  if ! test -f "fuzz/$target.cc"; then
    echo "no fuzz target $target"
    exit 1
  fi
done
for target in $targets; do
  while ((${#running[@]} >= jobs)); do reap; done
  test -n "$failed" && break
  start "$target"
done
while ((${#running[@]} > 0)); do reap; done

if test -n "$failed"; then
  echo "fuzzing stopped at the finding of $failed"
  exit 1
fi
