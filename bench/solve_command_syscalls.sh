#!/usr/bin/env bash
# System calls of one Solve command (the solve and both reports) on the
# largest truss: strace counts the calls of 1 and of 201 commands in one
# process, and the difference over 200 is what each command costs, the
# program's start left out. Fails when a command in the window's way (in
# place) takes more than 20.
#
#   bench/solve_command_syscalls.sh [BUILD_DIR]      (default: build)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=$build/gorva_solve_command_runs
limit=20
command -v strace >/dev/null || { echo "strace is not installed" >&2; exit 1; }
[ -x "$runs" ] || { echo "$runs is not built" >&2; exit 1; }

dir=$(mktemp -d /dev/shm/gorva-calls-XXXXXX)
trap 'rm -rf "$dir"' EXIT

# Total calls of a run, and the calls by name (strace -c's table).
calls() {
    strace -f -c -o "$dir/table" "$runs" "$1" "$dir" "$2" >/dev/null
    awk '$NF == "total" { print ($4 ~ /^[0-9]+$/ ? $4 : $3) }' "$dir/table"
}

status=0
for mode in in-place whole-or-none; do
    rm -f "$dir"/Gorva.*
    one=$(calls 1 "$mode")
    rm -f "$dir"/Gorva.*
    many=$(calls 201 "$mode")
    per=$(( (many - one) / 200 ))
    echo "$mode: $per system calls per Solve command (1 command: $one in all, 201: $many)"
    awk 'NR > 2 && $NF != "total" && $1 !~ /^-/ { n = ($4 ~ /^[0-9]+$/ ? $4 : $3); if (n >= 200) printf "    %-12s %d per command\n", $NF, n / 200 }' "$dir/table"
    if [ "$mode" = in-place ] && [ "$per" -gt "$limit" ]; then
        echo "FAILED: more than $limit system calls per Solve command" >&2
        status=1
    fi
done
exit $status
