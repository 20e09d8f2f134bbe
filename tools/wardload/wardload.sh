#!/usr/bin/env bash
# The ward load test on throwaway PostgreSQL servers: twenty workstations for the given seconds,
# then the same with the server restarted once in the middle. Not part of the test run.
#   tools/wardload/wardload.sh [seconds] [stations]      (build first: larkwell_wardload)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build}
seconds=${1:-100} stations=${2:-20}
work=$(mktemp -d)
chmod 755 "$work" # the servers run as their own user
trap 'for d in "$work"/pg*; do "$root/scripts/pg-test-server.sh" stop "$d" || true; done; rm -rf "$work"' EXIT
export PGPASSWORD=ehtest
for case in steady restart; do
  dir=$work/pg-$case
  url=$("$root/scripts/pg-test-server.sh" start "$dir")
  extra=()
  [ "$case" = restart ] && extra=(--restart-after $((seconds / 2)) --pg-dir "$dir")
  echo "== $case"
  "$build/tools/wardload/larkwell_wardload" --database "$url" --stations "$stations" \
    --seconds "$seconds" "${extra[@]}"
  "$root/scripts/pg-test-server.sh" stop "$dir"
done
