#!/usr/bin/env bash
# What the project builds and runs with: Debian's packages, and the upstream sources that CI builds
# from Debian's source packages. Sourced by run.sh, test.sh and scripts/prepare.sh.
GH_PACKAGES=(build-essential cmake ninja-build pkg-config clang-format libsdl2-dev libsdl2-ttf-dev libbullet-dev
  libsqlite3-dev libpng-dev zlib1g-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core libgles-dev
  libegl-dev libgl1-mesa-dri xvfb xauth clang libclang-rt-dev appstream desktop-file-utils)
# CI besides: tclsh, with which SQLite's sources make its one-file build.
GH_CI_PACKAGES=(tcl)
# The aarch64 cross build and its emulator: the cross compiler, and the game's libraries for arm64
# from Debian's multiarch archive (Bullet excepted: see gh_fetch_bullet_source).
GH_ARM64_PACKAGES=(g++-aarch64-linux-gnu qemu-user-static libsdl2-dev:arm64 libsdl2-ttf-dev:arm64
  libsqlite3-dev:arm64 libpng-dev:arm64)

# The upstream ("orig") tarballs of the Debian source packages CI builds, by their SHA-256. Debian
# never changes the tarball of a version, so each sum pins its library's sources; a newer version in
# the archive stops the fetch until its sum is written here.
declare -A GH_ORIG_SHA256=(
  [bullet_3.24+dfsg.orig.tar.xz]=43c1edae2024ba18bb5d7bfd3bb2394b066a79151a29789504a2d8efcdc333d7
  [libsdl2_2.26.5+dfsg.orig.tar.gz]=b3f2c822151804125d08db94c65852f711c2e5df2145a59da120748dc32eb9c3
  [libsdl2-ttf_2.20.1+dfsg.orig.tar.xz]=89a5712f569ef3444b3388561eaa3cfa2ddfe2551c3146efac774a88c2e2e8af
  [freetype_2.12.1+dfsg.orig.tar.xz]=7dedb6b9adf331559daea614a83b8de42a753e685ec8e1c4bdb4529eb880b0d1
  [sqlite3_3.40.1.orig.tar.xz]=aaa776260ab4dc976db34aa7891819484c8676b5b2783123ebc6301e2ca5d655
  [libpng1.6_1.6.39.orig.tar.gz]=a00e9d2f2f664186e4202db9299397f851aea71b36a35e74910b8820e380d441
)
GH_SOURCE_LIST=/etc/apt/sources.list.d/grimhollow-sources.sources

# The named packages that are not installed, one a line.
gh_missing_packages() {
  local pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || echo "$pkg"
  done
}

# Installs those of the named packages that are missing (as root), else names the command to run.
gh_install_missing() {
  local missing
  mapfile -t missing < <(gh_missing_packages "$@")
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}" >&2
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
  else
    echo "Missing packages. Run: sudo apt-get install -y ${missing[*]}" >&2
    return 1
  fi
}

# What run.sh needs.
gh_ensure_packages() {
  gh_install_missing "${GH_PACKAGES[@]}"
}

# Everything test.sh needs of the machine: every package, the arm64 architecture, and Debian's source
# archive in apt's sources. As root it sets up what is missing; otherwise it names all that is
# missing in one message, with the one command that sets it all up.
gh_ensure_machine() {
  local -a missing=() packages
  local arch=yes sources=yes
  dpkg --print-foreign-architectures | grep -qx arm64 || arch=
  [ -f "$GH_SOURCE_LIST" ] || sources=
  if [ -z "$arch" ]; then
    # Packages of a foreign architecture cannot be asked about before it is enabled.
    mapfile -t packages < <(gh_missing_packages "${GH_PACKAGES[@]}" "${GH_CI_PACKAGES[@]}")
    packages+=("${GH_ARM64_PACKAGES[@]}")
  else
    mapfile -t packages < <(gh_missing_packages "${GH_PACKAGES[@]}" "${GH_CI_PACKAGES[@]}" "${GH_ARM64_PACKAGES[@]}")
  fi
  [ -z "$arch" ] && missing+=("the arm64 architecture")
  [ -z "$sources" ] && missing+=("Debian's source archive in apt's sources")
  [ ${#packages[@]} -gt 0 ] && missing+=("packages: ${packages[*]}")
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    local message=${missing[0]} item
    for item in "${missing[@]:1}"; do message+="; $item"; done
    echo "Missing: $message. Run: sudo scripts/prepare.sh" >&2
    return 1
  fi
  [ -n "$arch" ] || dpkg --add-architecture arm64
  [ -n "$sources" ] || gh_add_source_list || return 1
  echo "Installing: ${packages[*]}" >&2
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${packages[@]}" >/dev/null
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

# Adds that source archive to apt's sources (as root; apt-get update follows).
gh_add_source_list() {
  gh_source_archive >"$GH_SOURCE_LIST"
  if [ ! -s "$GH_SOURCE_LIST" ]; then
    rm -f "$GH_SOURCE_LIST"
    echo "No Debian archive in apt's sources to take the libraries' sources from" >&2
    return 1
  fi
}

# Unpacks the upstream tarball ORIG of Debian's source package PACKAGE as the folder DEST, once: the
# tarball must have its pinned sum. DEST/.orig names the tarball it came from, so that a new pin
# fetches afresh. The tarball is unpacked beside DEST and moved in whole.
gh_fetch_source() {
  local package=$1 orig=$2 dest=$3
  [ "$(cat "$dest/.orig" 2>/dev/null)" = "$orig" ] && return 0
  if [ ! -f "$GH_SOURCE_LIST" ]; then
    echo "Debian's source archive is not in apt's sources. Run: sudo scripts/prepare.sh" >&2
    return 1
  fi
  local work log sum
  work=$(mktemp -d)
  if ! log=$(cd "$work" && apt-get source --download-only -qq "$package" 2>&1); then
    echo "apt-get source $package failed: $log" >&2
    rm -rf "$work"
    return 1
  fi
  if [ ! -f "$work/$orig" ]; then
    echo "Debian's archive no longer has $orig (it has $(cd "$work" && echo *.orig.tar.*)): pin the new one in scripts/deps.sh" >&2
    rm -rf "$work"
    return 1
  fi
  sum=$(sha256sum "$work/$orig" | cut -d' ' -f1)
  if [ "$sum" != "${GH_ORIG_SHA256[$orig]}" ]; then
    echo "$orig has SHA-256 $sum, not ${GH_ORIG_SHA256[$orig]}: refusing to build from it" >&2
    rm -rf "$work"
    return 1
  fi
  mkdir "$work/unpacked"
  tar -xf "$work/$orig" -C "$work/unpacked" --no-same-owner
  local top=("$work"/unpacked/*/)
  if [ ${#top[@]} -ne 1 ]; then
    echo "$orig does not unpack into one folder" >&2
    rm -rf "$work"
    return 1
  fi
  echo "$orig" >"${top[0]}.orig"
  mkdir -p "$(dirname "$dest")"
  rm -rf "$dest"
  mv "${top[0]}" "$dest"
  rm -rf "$work"
}

# Bullet's sources (the version cmake/BulletSources.cmake pins), in DIR/bullet3. The cross build and
# the APK's graph compile them with the game's flags: Debian's arm64 Bullet fuses multiply-adds, so
# its physics plays out differently from the x86-64 one.
gh_fetch_bullet_source() {
  gh_fetch_source bullet bullet_3.24+dfsg.orig.tar.xz "$1/bullet3"
}

# The sources of the APK's other libraries, the nearest versions Debian has, in DIR: SDL2, SDL2_ttf
# with FreeType in its external/freetype (where SDL2_ttf's release archive carries its own), libpng,
# and SQLite's one-file build (sqlite3.c, as the APK takes it) made from SQLite's sources.
gh_fetch_apk_graph_sources() {
  local dir=$1
  gh_fetch_source libsdl2 libsdl2_2.26.5+dfsg.orig.tar.gz "$dir/SDL2" &&
    gh_fetch_source libpng1.6 libpng1.6_1.6.39.orig.tar.gz "$dir/libpng" || return 1
  if [ "$(cat "$dir/SDL2_ttf/.orig" 2>/dev/null)" != libsdl2-ttf_2.20.1+dfsg.orig.tar.xz ] ||
    [ ! -f "$dir/SDL2_ttf/external/freetype/.orig" ]; then
    rm -rf "$dir/SDL2_ttf"
    gh_fetch_source freetype freetype_2.12.1+dfsg.orig.tar.xz "$dir/.freetype" &&
      gh_fetch_source libsdl2-ttf libsdl2-ttf_2.20.1+dfsg.orig.tar.xz "$dir/.SDL2_ttf" || return 1
    mkdir -p "$dir/.SDL2_ttf/external"
    mv "$dir/.freetype" "$dir/.SDL2_ttf/external/freetype"
    mv "$dir/.SDL2_ttf" "$dir/SDL2_ttf"
  fi
  local orig=sqlite3_3.40.1.orig.tar.xz
  [ "$(cat "$dir/sqlite/.orig" 2>/dev/null)" = "$orig" ] && return 0
  rm -rf "$dir/sqlite" "$dir/.sqlite-src"
  gh_fetch_source sqlite3 "$orig" "$dir/.sqlite-src" || return 1
  local log
  if ! log=$(cd "$dir/.sqlite-src" && ./configure -q && make -s sqlite3.c 2>&1); then
    echo "SQLite's sqlite3.c could not be made: $log" >&2
    return 1
  fi
  mkdir -p "$dir/.sqlite"
  mv "$dir"/.sqlite-src/{sqlite3.c,sqlite3.h,sqlite3ext.h,.orig} "$dir/.sqlite/"
  mv "$dir/.sqlite" "$dir/sqlite"
  rm -rf "$dir/.sqlite-src"
}
