#!/usr/bin/env bash
# Installs the Debian packages the kit builds and tests with ("fuzz" as an argument adds the
# compiler the fuzz targets need). Quick when all are present: the package lists are refreshed
# only when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libsqlite3-dev libpq-dev postgresql zlib1g-dev libzip-dev libcli11-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  default-jdk xvfb xauth
  unzip zip 7zip mscompress sharutils mpack xdelta3 bsdiff mtools dosfstools time
)
[ "${1:-}" = fuzz ] && packages+=(clang)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}" >&2
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
# A failed refresh (a signature check on some machines) still leaves usable lists.
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq || echo "install-deps: apt-get update failed; trying the lists at hand" >&2
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
