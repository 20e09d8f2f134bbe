#!/usr/bin/env bash
# Sets up, builds and starts the workstation. The first start creates the default SQLite database
# in the data folder with the demo ward; pass --data-dir or --database to choose another.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" larkwell
exec "${BUILD_DIR:-$root/build}/src/app/larkwell" --demo "$@"
