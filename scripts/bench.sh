#!/usr/bin/env bash
# Builds and runs every benchmark, with a throwaway PostgreSQL server for those that compare engines.
# Arguments go to each benchmark program (for example --benchmark_filter=Tree).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
pgdir=$(mktemp -d /tmp/larkwell-pg.XXXXXX)
trap '"$root/scripts/pg-test-server.sh" stop "$pgdir"' EXIT
export EH_TEST_PG=$("$root/scripts/pg-test-server.sh" start "$pgdir") PGPASSWORD=ehtest
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
for b in $(find "$build/bench" -maxdepth 2 -type f -name '*_bench' -perm -u+x | sort); do
  echo "== $(basename "$b")"
  "$b" "$@"
done
