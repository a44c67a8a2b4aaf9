#!/bin/sh
# One libFuzzer target of the test command.
#   run_fuzz_target.sh replay BINARY DIR [FLAGS...]
#     runs every committed input of DIR/seeds and DIR/regressions once;
#   run_fuzz_target.sh fuzz BINARY DIR SECONDS WORK [FLAGS...]
#     mutates them for SECONDS, growing the scratch corpus WORK. An input that
#     fails is written to DIR/regressions, so it is replayed on every run from
#     then on once it is committed.
set -eu
mode=$1
binary=$2
dir=$3
shift 3
mkdir -p "$dir/regressions"
case "$mode" in
replay)
    # Named one by one: libFuzzer then runs each file once and stops.
    inputs=$(find "$dir/seeds" "$dir/regressions" -type f | sort)
    # shellcheck disable=SC2086  # committed names hold no blanks
    exec "$binary" "$@" $inputs
    ;;
fuzz)
    seconds=$1
    work=$2
    shift 2
    mkdir -p "$work"
    exec "$binary" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$dir/regressions/" "$@" "$work" "$dir/seeds" "$dir/regressions"
    ;;
*)
    echo "usage: $0 replay|fuzz BINARY DIR ..." >&2
    exit 2
    ;;
esac
