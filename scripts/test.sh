#!/usr/bin/env bash
# Sets up, builds and runs every test, on SQLite and on a throwaway PostgreSQL server on loopback.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/setup.sh"
"$root/scripts/build.sh"

pgdir=$(mktemp -d /tmp/larkwell-pg.XXXXXX)
trap '"$root/scripts/pg-test-server.sh" stop "$pgdir"' EXIT
url=$("$root/scripts/pg-test-server.sh" start "$pgdir")
export EH_TEST_PG=$url PGPASSWORD=ehtest QT_QPA_PLATFORM=offscreen

cd "$build"
ctest --output-on-failure -j"$(nproc)" "$@"
