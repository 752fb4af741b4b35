#!/usr/bin/env bash
# Installs what the project needs to build, run and test. Idempotent: anything
# already present is skipped, so `make run` and `make test` call it every time.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)

debian_packages=(
  g++ make cmake pkg-config clang-format
  libgtk-3-dev libwebkit2gtk-4.1-dev libbrotli-dev libgtest-dev libx11-dev
  net-tools xvfb xauth xdotool x11-apps
  poppler-utils
  chromium
  fonts-dejavu-core fonts-liberation fonts-noto-color-emoji
)

missing=()
for pkg in "${debian_packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$pkg" 2>/dev/null || true)
  [[ $status == ii* ]] || missing+=("$pkg")
done
if ! command -v node >/dev/null 2>&1; then
  missing+=(nodejs npm)
fi

if ((${#missing[@]})); then
  echo "[install] Debian packages: ${missing[*]}"
  sudo=""
  [[ $(id -u) == 0 ]] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# npm ci only when the lockfile changed since the last install.
stamp="$root/node_modules/.package-lock.json"
if [[ ! -f $stamp || $root/package-lock.json -nt $stamp ]]; then
  echo "[install] npm ci"
  (cd "$root" && npm ci --no-audit --no-fund --loglevel=error)
fi
