#!/usr/bin/env bash
# Installs the Debian packages the project builds and runs with, when any is missing.
GH_PACKAGES=(build-essential cmake ninja-build pkg-config clang-format libsdl2-dev libsdl2-ttf-dev libbullet-dev
  libsqlite3-dev libpng-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core libgles-dev libegl-dev
  libgl1-mesa-dri xvfb xauth clang libclang-rt-dev)
# The aarch64 cross build and its emulator: the cross compiler, and the game's libraries for arm64
# from Debian's multiarch archive (Bullet excepted: see gh_fetch_bullet_source).
GH_ARM64_PACKAGES=(g++-aarch64-linux-gnu qemu-user-static libsdl2-dev:arm64 libsdl2-ttf-dev:arm64
  libsqlite3-dev:arm64 libpng-dev:arm64)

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

# The machine's own Debian archive (the first "deb" entry apt is set up with), as a source archive.
gh_source_archive() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # deb822: the first stanza whose Types include deb, with its Types made deb-src.
    awk 'BEGIN { RS = ""; FS = "\n" }
         $0 ~ /(^|\n)Types:[^\n]*(^|[ \t])deb([ \t]|\n|$)/ {
           for (i = 1; i <= NF; i++) {
             if ($i ~ /^Types:/) print "Types: deb-src"; else if ($i !~ /^#/) print $i
           }
           found = 1; exit
         }
         END { exit !found }' "$f" && return 0
  done
  # One-line format: the first "deb" line as a "deb-src" line.
  grep -h -m1 -E '^deb[[:space:]]' /etc/apt/sources.list 2>/dev/null | sed -E 's/^deb[[:space:]]/deb-src /' |
    awk 'NF { print "Types: deb-src"; print "URIs: " $2; print "Suites: " $3; $1 = $2 = $3 = ""; sub(/^ +/, ""); print "Components: " $0 }'
}

# Bullet's sources from Debian's source archive, unpacked once into DEST/bullet3. The cross build
# compiles them with the game's flags: Debian's arm64 Bullet fuses multiply-adds, so its physics
# plays out differently from the x86-64 one.
gh_fetch_bullet_source() {
  local dest=$1
  [ -f "$dest/bullet3/CMakeLists.txt" ] && return 0
  local list=/etc/apt/sources.list.d/grimhollow-sources.sources
  if [ ! -f "$list" ]; then
    if [ "$(id -u)" -ne 0 ]; then
      echo "Debian's source archive is not set up: run this as root once" >&2
      return 1
    fi
    gh_source_archive >"$list"
    if [ ! -s "$list" ]; then
      rm -f "$list"
      echo "No Debian archive in apt's sources to take Bullet's sources from" >&2
      return 1
    fi
    apt-get update -qq
  fi
  local work
  work=$(mktemp -d)
  (cd "$work" && apt-get source --download-only -qq bullet >/dev/null 2>&1)
  tar -xf "$work"/bullet_*.orig.tar.* -C "$work"
  mkdir -p "$dest"
  rm -rf "$dest/bullet3"
  mv "$work"/bullet3-*/ "$dest/bullet3"
  rm -rf "$work"
}
