#!/usr/bin/env bash
# Installs the Debian packages the project builds and runs with, when any is missing.
GH_PACKAGES=(build-essential cmake ninja-build pkg-config libsdl2-dev libsdl2-ttf-dev libbullet-dev
  libsqlite3-dev libpng-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core libgles-dev libegl-dev
  libgl1-mesa-dri xvfb xauth clang libclang-rt-dev)

gh_ensure_packages() {
  local missing=()
  local pkg
  for pkg in "${GH_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}" >&2
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
  else
    echo "Missing packages. Run: sudo apt-get install -y ${missing[*]}" >&2
    return 1
  fi
}
