#!/usr/bin/env bash
# Installs the Debian packages the workstation and its tests need. Quick when they are present.
set -euo pipefail
packages=(
  qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql qt6-translations-l10n
  cmake ninja-build g++ ccache lld pkg-config clang-format
  libgtest-dev libgmock-dev libbenchmark-dev libsodium-dev libpq-dev libxlsxwriter-dev
  postgresql fonts-noto-cjk
  xvfb xauth poppler-utils
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends --no-upgrade "${missing[@]}"
fi
