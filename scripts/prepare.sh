#!/usr/bin/env bash
# Gets what a build needs that a fresh clone lacks, so that it can also be made by hand:
#   scripts/prepare.sh          everything ./test.sh needs of the machine (as root: the packages, the
#                               arm64 architecture, Debian's source archive in apt's sources)
#   scripts/prepare.sh arm64    that, and Bullet's sources for `cmake --preset arm64`
#   scripts/prepare.sh apk-graph  that, and the libraries' sources for the host build of the APK's graph
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
gh_ensure_machine
case "${1:-}" in
  "") ;;
  arm64) gh_fetch_bullet_source build/third-party ;;
  apk-graph) gh_fetch_bullet_source build/third-party && gh_fetch_apk_graph_sources build/third-party ;;
  *) echo "usage: scripts/prepare.sh [arm64|apk-graph]" >&2; exit 2 ;;
esac
