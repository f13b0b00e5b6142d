#!/usr/bin/env bash
# Installs the Debian packages the project builds and runs with, when any is missing.
GH_PACKAGES=(build-essential cmake ninja-build pkg-config libsdl2-dev libsdl2-ttf-dev libbullet-dev
  libsqlite3-dev libpng-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core libgles-dev libegl-dev
  libgl1-mesa-dri xvfb xauth)
# The aarch64 cross build and its emulator: the cross compiler, and the game's libraries for arm64
# from Debian's multiarch archive.
GH_ARM64_PACKAGES=(g++-aarch64-linux-gnu qemu-user-static libsdl2-dev:arm64 libsdl2-ttf-dev:arm64
  libbullet-dev:arm64 libsqlite3-dev:arm64 libpng-dev:arm64)

# Installs those of the named packages that are missing (as root), else names the command to run.
gh_install_missing() {
  local missing=()
  local pkg
  for pkg in "$@"; do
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

gh_ensure_packages() {
  gh_install_missing "${GH_PACKAGES[@]}"
}

gh_ensure_arm64_packages() {
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    if [ "$(id -u)" -ne 0 ]; then
      echo "The arm64 architecture is not enabled. Run: sudo dpkg --add-architecture arm64" >&2
      return 1
    fi
    dpkg --add-architecture arm64
  fi
  gh_install_missing "${GH_ARM64_PACKAGES[@]}"
}
