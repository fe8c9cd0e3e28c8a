#!/usr/bin/env bash
# Checks of what the package carries, one per mode:
#   metainfo     the AppStream metainfo passes `appstreamcli validate` (pedantic, no network),
#                and so does the installed tree (metainfo with its desktop entry and icon); the
#                installed desktop entry validates and starts the installed game; the build's
#                screenshots exist at the size the metainfo declares
#   manual-page  the manual page formats without a warning and names exactly the options of
#                `smile-safari --help`
#   lintian      the Debian packages built from this build (the game's and its data's) have no
#                lintian tag at all (pedantic and informational ones included)
# Exit 77 (skipped) when the tool a check needs is not installed (scripts/setup.sh installs them).
#   package_test.sh MODE BUILD_DIR SOURCE_DIR
set -euo pipefail
mode=$1
build=$(cd "$2" && pwd -P)
source=$(cd "$3" && pwd -P)
need() { command -v "$1" >/dev/null || { echo "$1 is not installed (Debian package $2): skipped"; exit 77; }; }
work=$(mktemp -d /tmp/smile-package-test.XXXXXX)
trap 'rm -rf "$work"' EXIT

# The PNG's width and height from its header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d\n", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'; }

case $mode in
metainfo)
  need appstreamcli appstream
  need desktop-file-validate desktop-file-utils
  metainfo=$(ls "$build"/packaging/*.metainfo.xml)
  appstreamcli validate --no-net --pedantic --explain "$metainfo"
  DESTDIR="$work/root" cmake --install "$build" --prefix /usr >"$work/install.log" || { cat "$work/install.log"; exit 1; }
  appstreamcli validate-tree --no-net --pedantic --explain "$work/root"
  entry="$work/root/usr/share/applications/smile-safari.desktop"
  desktop-file-validate "$entry"
  exec_line=$(sed -n 's/^Exec=//p' "$entry")
  [ "$exec_line" = /usr/games/smile-safari ] || { echo "the desktop entry starts '$exec_line', not /usr/games/smile-safari"; exit 1; }
  [ -x "$work/root$exec_line" ] || { echo "the desktop entry's program $exec_line is not installed"; exit 1; }
  # Each screenshot the metainfo names was taken by the build, at the declared size.
  grep -o '<image [^>]*>[^<]*' "$metainfo" | while read -r line; do
    w=$(sed -n 's/.*width="\([0-9]*\)".*/\1/p' <<<"$line")
    h=$(sed -n 's/.*height="\([0-9]*\)".*/\1/p' <<<"$line")
    shot="$build/packaging/screenshots/$(basename "${line##*>}")"
    [ -f "$shot" ] || { echo "the metainfo names a screenshot the build did not take: $shot"; exit 1; }
    size=$(png_size "$shot")
    [ "$size" = "${w}x${h}" ] || { echo "$shot is $size, the metainfo says ${w}x${h}"; exit 1; }
    echo "screenshot $(basename "$shot"): $size"
  done
  ;;
manual-page)
  need man man-db
  page="$build/packaging/smile-safari.6"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || { echo "the manual page formats with warnings:"; echo "$warnings"; exit 1; }
  grep -oE '^ +--[a-z-]+' <("$build/smile-safari" --help) | tr -d ' ' | sort -u >"$work/help"
  sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$page" | grep -E '^\.BI? ' | grep -oE '^\.BI? \\-\\-[a-z\\-]+' \
    | sed 's/^\.BI* //; s/\\//g' | sort -u >"$work/man"
  [ -s "$work/help" ] || { echo "smile-safari --help lists no option"; exit 1; }
  if ! diff -u --label 'smile-safari --help' --label 'manual page' "$work/help" "$work/man"; then
    echo "the manual page (packaging/smile-safari.6) and --help name different options"; exit 1
  fi
  echo "the manual page names the $(wc -l <"$work/help") options of --help"
  ;;
lintian)
  need lintian lintian
  need cpack cmake
  cpack -G DEB -B "$work/pkg" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
  debs=("$work"/pkg/*.deb)
  [ ${#debs[@]} = 2 ] || { echo "expected the game's and the data's package, cpack made: ${debs[*]##*/}"; exit 1; }
  echo "${debs[@]##*/}"
  # lintian warns once that it runs as root; that line is not a finding.
  rc=0
  lintian -I --pedantic --fail-on error,warning,info,pedantic "${debs[@]}" >"$work/lintian.log" 2>&1 || rc=$?
  grep -v 'running with root privileges' "$work/lintian.log" || true
  if [ $rc -ne 0 ] || grep -qE '^[EWIPX]: ' "$work/lintian.log"; then echo "lintian has findings (exit status $rc)"; exit 1; fi
  echo "lintian: no findings"
  ;;
*) echo "unknown mode $mode"; exit 2 ;;
esac
