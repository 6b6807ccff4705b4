#!/usr/bin/env bash
# Installs every Debian package the project builds, tests and runs with. scripts/run.sh and
# scripts/test.sh run it first. Silent when everything is present; otherwise it names what it
# installs and shows apt's output only when apt fails.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev curl
  # libraries
  rapidjson-dev libflatbuffers-dev flatbuffers-compiler
  libspdlog-dev libfmt-dev
  libsqlite3-dev libsqlitecpp-dev sqlite3
  libinih-dev libutfcpp-dev
  libboost-dev libcurl4-openssl-dev libssl-dev libcpp-httplib-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  fonts-dejavu-core
  # art, sounds and fonts of the app (rendered, synthesised and copied at build time)
  librsvg2-bin sox libsox-fmt-mp3
  fonts-roboto fonts-croscore fonts-noto-core fonts-roboto-slab
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  iproute2  # ss: a test cuts a connection as a lost network would
  nftables  # nft: a test drops a connection's packets, as a network gone silent would
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
    echo "install_deps: need root or sudo to install: ${missing[*]}" >&2; exit 1
  fi
fi

echo "install_deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { $SUDO apt-get update -qq && $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "install_deps: apt-get failed" >&2
  exit 1
fi
