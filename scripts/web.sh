#!/usr/bin/env bash
# The browser build: WebAssembly through Debian's Emscripten, with SDL2, SDL2_image, SDL2_mixer
# and Box2D built from Debian's source packages into build-web/.
#
#   scripts/web.sh            install what is missing, build, serve on 127.0.0.1 (address printed)
#   scripts/web.sh build      only build: build-web/www/ holds every file the page needs
#   scripts/web.sh test       build, then run the browser test (headless Chromium, by touch)
#   scripts/web.sh bench      build, then run the browser benchmark (frame times and sizes)
#   PORT=8123 scripts/web.sh  serve on another port (default 8080)
#
# The libraries are built once and kept in build-web/libs/<key>/, where the key names the
# source packages' versions, the compiler's version and this script's library options; a new
# package version or option builds them anew. Nothing is downloaded except Debian packages
# (apt) and the browser test's npm packages (pinned by tests/web/package-lock.json).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
mode=${1:-serve}
case "$mode" in serve | build | test | bench) ;; *) echo "usage: scripts/web.sh [build|test|bench]" >&2; exit 2 ;; esac
out=$root/build-web
mkdir -p "$out"

sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
apt_get() { DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get -o DPkg::Lock::Timeout=600 "$@"; }

# ---- Debian packages: the compiler, the host build (sound generator), the source packages' tools,
# the browser and sound encoder for the page and its test.
pkgs=(emscripten dpkg-dev cmake make g++ pkg-config nlohmann-json3-dev libsdl2-dev libsdl2-image-dev
      libsdl2-mixer-dev libbox2d-dev vorbis-tools python3)
[ "$mode" = test ] || [ "$mode" = bench ] && pkgs+=(chromium nodejs npm)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# node and npm may come from elsewhere than Debian; a working one is enough.
if [ ${#missing[@]} -gt 0 ]; then
  filtered=()
  for p in "${missing[@]}"; do
    case "$p" in nodejs) command -v node >/dev/null || filtered+=("$p") ;; npm) command -v npm >/dev/null || filtered+=("$p") ;;
      *) filtered+=("$p") ;; esac
  done
  missing=("${filtered[@]+"${filtered[@]}"}")
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "web: installing ${missing[*]}"
  apt_get update -q
  apt_get install -y -q "${missing[@]}"
fi

# ---- Source packages need a deb-src entry: made from the system's own deb entries.
src_list=/etc/apt/sources.list.d/smile-safari-deb-src.sources
# (Every pipe below reads its input to the end: a reader that stops early would fail the writer
# under pipefail.)
have_src() { apt-cache showsrc libsdl2 2>/dev/null | grep -c '^Package: libsdl2$' >/dev/null; }
if ! have_src; then
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $sudo_cmd tee "$src_list" >/dev/null
  elif [ -f /etc/apt/sources.list ]; then
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | $sudo_cmd tee "${src_list%.sources}.list" >/dev/null
  fi
  apt_get update -q
  have_src || { echo "web: no source packages can be had (no deb-src entry)" >&2; exit 1; }
fi

export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
src_pkgs=(libsdl2 libsdl2-image libsdl2-mixer box2d)
versions=""
for p in "${src_pkgs[@]}"; do
  v=$(apt-cache showsrc "$p" | awk '/^Version:/ && !v {v = $2} END {print v}')
  versions+="$p=$v;"
done
emver=$(emcc --version 2>/dev/null | sed -n 1p)
key=$(printf '%s\n%s\n%s\n' "$versions" "$emver" "$(sed -n '/^# ---- libraries begin/,/^# ---- libraries end/p' "$0")" |
      sha256sum | cut -c1-16)
libs=$out/libs/$key
prefix=$libs/prefix

# ---- libraries begin (their options are part of the cache key)
build_libs() {
  local work=$libs/work
  rm -rf "$libs" && mkdir -p "$work" "$prefix"
  echo "web: building the libraries from Debian's sources into $libs (once; SDL2's configure takes minutes)"
  (cd "$work" && apt-get source -q "${src_pkgs[@]}" >/dev/null 2>&1) ||
    { echo "web: apt-get source ${src_pkgs[*]} failed" >&2; exit 1; }
  local sdl img mix b2d
  sdl=$(ls -d "$work"/libsdl2-2*/) img=$(ls -d "$work"/libsdl2-image-*/) mix=$(ls -d "$work"/libsdl2-mixer-*/)
  b2d=$(ls -d "$work"/box2d-*/)
  local common=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix"
                -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF)
  one() {  # name source-dir cmake-options...
    local name=$1 dir=$2; shift 2
    echo "web:   $name"
    emcmake cmake -S "$dir" -B "$work/build-$name" "${common[@]}" "$@" >"$work/$name.log" 2>&1 &&
      cmake --build "$work/build-$name" -j"$(nproc)" >>"$work/$name.log" 2>&1 &&
      cmake --install "$work/build-$name" >>"$work/$name.log" 2>&1 ||
      { echo "web: building $name failed; its log:" >&2; tail -n 40 "$work/$name.log" >&2; exit 1; }
  }
  one SDL2 "$sdl" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
  one SDL2_image "$img" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF \
    -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF \
    -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF -DSDL2IMAGE_TIF=OFF \
    -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_PNG_SAVE=ON
  one SDL2_mixer "$mix" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON
  one box2d "$b2d" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
  rm -rf "$work"
  echo "$versions" >"$libs/versions.txt"
}
# ---- libraries end
[ -f "$libs/versions.txt" ] || build_libs

# nlohmann-json is headers only: installed into the same prefix from its source package, so the
# browser build sees none of this machine's own headers.
json_v=$(apt-cache showsrc nlohmann-json3 | awk '/^Version:/ && !v {v = $2} END {print v}')
if [ ! -f "$prefix/.nlohmann-json3-$json_v" ]; then
  work=$libs/work-json
  rm -rf "$work" && mkdir -p "$work"
  (cd "$work" && apt-get source -q nlohmann-json3 >/dev/null 2>&1) || { echo "web: apt-get source nlohmann-json3 failed" >&2; exit 1; }
  emcmake cmake -S "$(ls -d "$work"/nlohmann-json3-*/)" -B "$work/build" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DJSON_BuildTests=OFF -DJSON_Install=ON >"$work/log" 2>&1 && cmake --install "$work/build" >>"$work/log" 2>&1 ||
    { tail -n 30 "$work/log" >&2; exit 1; }
  rm -rf "$work"
  touch "$prefix/.nlohmann-json3-$json_v"
fi

# libogg and libvorbis (the long sounds are decoded as they play, by libvorbisfile) into the same
# prefix from their source packages, built on their own and marked by their versions.
ogg_v=$(apt-cache showsrc libogg | awk '/^Version:/ && !v {v = $2} END {print v}')
vorbis_v=$(apt-cache showsrc libvorbis | awk '/^Version:/ && !v {v = $2} END {print v}')
if [ ! -f "$prefix/.vorbis-$ogg_v-$vorbis_v" ]; then
  work=$libs/work-vorbis
  rm -rf "$work" && mkdir -p "$work"
  echo "web:   libogg, libvorbis"
  (cd "$work" && apt-get source -q libogg libvorbis >/dev/null 2>&1) || { echo "web: apt-get source libogg libvorbis failed" >&2; exit 1; }
  # CMake cannot read type sizes out of a wasm object: libogg's are given (wasm32's).
  sizes=()
  for t in INT16:2 UINT16:2 INT32:4 UINT32:4 INT64:8 SHORT:2 INT:4 LONG:4 LONG_LONG:8; do
    sizes+=(-DHAVE_${t%%:*}_SIZE=TRUE -D${t%%:*}_SIZE=${t##*:})
  done
  sizes+=(-DHAVE_U_INT16_SIZE=FALSE -DHAVE_U_INT32_SIZE=FALSE)
  for dir in "$(ls -d "$work"/libogg-*/)" "$(ls -d "$work"/libvorbis-*/)"; do
    name=$(basename "$dir")
    emcmake cmake -S "$dir" -B "$work/build-$name" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
      -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF \
      -DINSTALL_DOCS=OFF "${sizes[@]}" >"$work/$name.log" 2>&1 &&
      cmake --build "$work/build-$name" -j"$(nproc)" >>"$work/$name.log" 2>&1 &&
      cmake --install "$work/build-$name" >>"$work/$name.log" 2>&1 ||
      { echo "web: building $name failed; its log:" >&2; tail -n 40 "$work/$name.log" >&2; exit 1; }
  done
  rm -rf "$work"
  touch "$prefix/.vorbis-$ogg_v-$vorbis_v"
fi

# ---- The sound generator and the icon rasteriser run on this machine: a host build of just those.
host=$out/host
cmake -S . -B "$host" -DCMAKE_BUILD_TYPE=Release -DSMILE_BUILD_TESTS=OFF -DSMILE_BUILD_BENCH=OFF >/dev/null
cmake --build "$host" -j"$(nproc)" --target soundgen svg2png >/dev/null

# ---- The game.
game=$out/game
emcmake cmake -S . -B "$game" -DCMAKE_BUILD_TYPE=Release -DSMILE_BUILD_TESTS=OFF -DSMILE_BUILD_BENCH=OFF \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DSMILE_HOST_TOOLS="$host" \
  -DSMILE_WEB_OUT="$out/www" >/dev/null
cmake --build "$game" -j"$(nproc)" --target web
echo "web: built $out/www ($(du -sh "$out/www" | cut -f1))"

case "$mode" in
  build) ;;
  serve)
    port=${PORT:-8080}
    echo "web: Smile Safari is served at  http://127.0.0.1:$port/  (Ctrl-C stops)"
    exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$out/www"
    ;;
  test | bench)
    # The npm packages as the lockfile pins them, installed anew when the lockfile changes.
    (cd tests/web && { [ node_modules/.package-lock.json -nt package-lock.json ] ||
                       npm ci --ignore-scripts --no-audit --no-fund; })
    # The browser test compares traces with the desktop game's (SMILE_DESKTOP, or build/'s).
    exec node "tests/web/$mode.mjs" "$out/www" "${SMILE_DESKTOP:-$root/build/smile-safari}"
    ;;
esac
