#!/usr/bin/env bash
# Builds the game for an ARM Debian architecture with Debian's cross compilers, plays every
# patient's treatment headless under qemu-user and compares the trace with the native build's,
# and makes the architecture's Debian packages.
#   scripts/cross.sh arm64|armhf [--root]
# On a machine without them it first adds the architecture and installs the cross compiler, the
# target's libraries and qemu-user-static (as root, or through sudo). Everything it makes stays
# in build/cross-ARCH (toolchain file, build, traces, and the packages
# smile-safari_<version>_ARCH.deb and smile-safari-data_<version>_all.deb); a second run reuses
# it and only rebuilds what changed. The native build (build/) is made first when it has no game.
# With --root (as root; not part of CI: it downloads a base system), the packages are then also
# installed with apt on a minimal Debian root of the architecture made by `debootstrap --foreign`
# and finished under qemu (build/cross-ARCH/root, kept for the next run), the installed game
# plays every patient there with the same trace, and the packages are removed again.
set -euo pipefail
cd "$(dirname "$0")/.."
arch=${1:-}
root_test=no
case ${2:-} in "") ;; --root) root_test=yes ;; *) echo "usage: scripts/cross.sh arm64|armhf [--root]" >&2; exit 2 ;; esac
case $arch in
  arm64) triplet=aarch64-linux-gnu; processor=aarch64; qemu=qemu-aarch64-static ;;
  armhf) triplet=arm-linux-gnueabihf; processor=arm; qemu=qemu-arm-static ;;
  *) echo "usage: scripts/cross.sh arm64|armhf [--root]" >&2; exit 2 ;;
esac
out=build/cross-$arch
jobs=${JOBS:-$(nproc)}
say() { echo "cross $arch: $*"; }

# --- Packages -----------------------------------------------------------------------------------
as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)
apt_install() {
  # --no-remove: never take a package of the machine's own architecture away to make room.
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q --no-remove \
    -o DPkg::Lock::Timeout=600 "$@"
}
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

# The target's JACK libraries (SDL_mixer's dependencies bring them) must be the same flavour as
# the machine's own: jack1 and jack2 conflict across architectures too, and apt's first choice for
# the target is not the one installed here, so the obvious package list is refused.
if installed libjack-jackd2-dev:"$(dpkg --print-architecture)"; then
  jack=(libjack-jackd2-dev:$arch libjack-jackd2-0:$arch)
else
  jack=(libjack-dev:$arch libjack0:$arch)
fi
pkgs=(g++-$triplet dpkg-dev qemu-user-static cmake make pkg-config nlohmann-json3-dev
      libsdl2-dev:$arch libsdl2-image-dev:$arch libsdl2-mixer-dev:$arch libbox2d-dev:$arch "${jack[@]}")
missing=()
for p in "${pkgs[@]}"; do installed "$p" || missing+=("$p"); done
if [ ${#missing[@]} -gt 0 ]; then
  if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
    say "adding the architecture $arch"
    "${as_root[@]}" dpkg --add-architecture "$arch"
  fi
  # The package lists know the target's packages only after an update with it added.
  if ! apt-cache show "libsdl2-dev:$arch" >/dev/null 2>&1 || ! apt-cache show "g++-$triplet" >/dev/null 2>&1; then
    # The lists' lock is not waited for by every apt: try again while another one holds it.
    for try in $(seq 60); do
      if log=$("${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600 update -q 2>&1); then break; fi
      if ! grep -qi "could not get lock\|unable to lock" <<<"$log" || [ "$try" = 60 ]; then echo "$log" >&2; exit 1; fi
      sleep 10
    done
  fi
  say "installing ${missing[*]}"
  apt_install "${missing[@]}"
fi

# --- The native build, for the reference traces ---------------------------------------------------
if [ ! -x build/smile-safari ]; then
  say "building the native game first"
  scripts/setup.sh --game-only
fi

# --- The cross build ------------------------------------------------------------------------------
mkdir -p "$out"
# Build-time tools (the sound generator, the icon rasteriser) are target programs here: CMake
# runs them through qemu. The target's libraries live in the machine's own multiarch folders,
# so the machine's root is qemu's library prefix (-L /).
cat >"$out/toolchain.cmake.new" <<TOOLCHAIN
# Written by scripts/cross.sh: Debian's cross compiler for $arch, multiarch libraries.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR $processor)
set(CMAKE_C_COMPILER $triplet-gcc)
set(CMAKE_CXX_COMPILER $triplet-g++)
set(CMAKE_LIBRARY_ARCHITECTURE $triplet)
set(PKG_CONFIG_EXECUTABLE $triplet-pkg-config CACHE FILEPATH "")
set(CMAKE_CROSSCOMPILING_EMULATOR $(command -v $qemu);-L;/)
TOOLCHAIN
# Rewritten only when it changes, so the build folder stays configured.
if cmp -s "$out/toolchain.cmake.new" "$out/toolchain.cmake"; then rm "$out/toolchain.cmake.new"; else mv "$out/toolchain.cmake.new" "$out/toolchain.cmake"; fi
if [ ! -f "$out/build/CMakeCache.txt" ] || [ "$out/toolchain.cmake" -nt "$out/build/CMakeCache.txt" ]; then
  rm -rf "$out/build"
  cmake -S . -B "$out/build" -DCMAKE_TOOLCHAIN_FILE="$PWD/$out/toolchain.cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSMILE_BUILD_TESTS=OFF -DSMILE_BUILD_BENCH=OFF -DSMILE_SCREENSHOTS=OFF >"$out/configure.log" \
    || { cat "$out/configure.log"; exit 1; }
fi
say "building"
cmake --build "$out/build" -j"$jobs" >"$out/build.log" 2>&1 || { tail -50 "$out/build.log"; exit 1; }
game="$out/build/smile-safari"
file -b "$game" | grep -q "ARM" || { echo "$game is not an ARM program: $(file -b "$game")"; exit 1; }

# --- Every patient, under qemu and natively -------------------------------------------------------
# A seed whose first picks cover all four patients, found with the native game (a pick is a trace
# line "1".."4"); each play-through ends back in the hall, whose next pick starts the next one.
seed=""; rounds=""
for n in 4 5 6 7 8; do
  for s in $(seq 1 60); do
    picks=$(build/smile-safari --headless --seed "$s" --autoplay --playthroughs "$n" --seconds 6000 2>/dev/null \
            | grep -E '^[1-4]$' | head -n "$n" | sort -u | tr -d '\n')
    if [ "$picks" = 1234 ]; then seed=$s; rounds=$n; break 2; fi
  done
done
[ -n "$seed" ] || { echo "no seed in 1..60 picks every patient within 8 play-throughs"; exit 1; }
run=(--headless --seed "$seed" --autoplay --playthroughs "$rounds" --seconds 6000)
say "playing every patient under $qemu (seed $seed, $rounds play-throughs)"
SDL_AUDIODRIVER=dummy build/smile-safari "${run[@]}" >"$out/trace.native" 2>"$out/err.native"
start=$(date +%s)
SDL_AUDIODRIVER=dummy "$qemu" -L / "$game" "${run[@]}" >"$out/trace.$arch" 2>"$out/err.$arch" \
  || { echo "the $arch game failed:"; tail -20 "$out/err.$arch"; exit 1; }
if ! cmp -s "$out/trace.native" "$out/trace.$arch"; then
  echo "the $arch trace differs from the native one:"
  diff "$out/trace.native" "$out/trace.$arch" | head -20
  exit 1
fi
# The scene loads (on standard error) come in the same order too.
if ! diff <(grep -E '^scene [0-9]+ loaded' "$out/err.native") <(grep -E '^scene [0-9]+ loaded' "$out/err.$arch") >/dev/null; then
  echo "the $arch game loaded other scenes than the native one:"
  diff <(grep -E '^scene [0-9]+ loaded' "$out/err.native") <(grep -E '^scene [0-9]+ loaded' "$out/err.$arch") | head
  exit 1
fi
loads=$(grep -c 'scene [1-4] loaded' "$out/err.$arch" || true)
say "trace identical to the native build's ($(wc -l <"$out/trace.$arch") lines, $loads treatment rooms, $(( $(date +%s) - start )) s under qemu)"

# --- The package ----------------------------------------------------------------------------------
# dpkg-shlibdeps reads the target's libraries with the target's objdump when told the host.
# Two packages: the game for ARCH, and its data for all architectures (the same as amd64's).
rm -f "$out"/build/*.deb "$out"/*.deb
(cd "$out/build" && DEB_HOST_ARCH=$arch cpack -G DEB >cpack.log 2>&1) || { cat "$out/build/cpack.log"; exit 1; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$out/build/CMakeCache.txt")
for deb in "smile-safari_${version}_$arch.deb" "smile-safari-data_${version}_all.deb"; do
  [ -f "$out/build/$deb" ] || { echo "cpack did not make $deb:"; ls "$out/build"/*.deb; exit 1; }
  mv "$out/build/$deb" "$out/"
done
deb="$out/smile-safari_${version}_$arch.deb"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || { echo "$deb is for $(dpkg-deb -f "$deb" Architecture)"; exit 1; }
say "$deb and $out/smile-safari-data_${version}_all.deb"

[ $root_test = yes ] || exit 0

# --- Installed on a root of the architecture --------------------------------------------------------
[ "$(id -u)" -eq 0 ] || { echo "--root needs root (debootstrap, chroot)"; exit 1; }
installed debootstrap || apt_install debootstrap
# The kernel hands the architecture's programs to qemu (binfmt_misc, with qemu-user-static's own
# entry; its F flag opens qemu now, so the root needs no copy of it). An entry made here is taken
# away again at the end.
binfmt=/proc/sys/fs/binfmt_misc
entry=qemu-$processor
[ -e $binfmt/register ] || mount -t binfmt_misc binfmt_misc $binfmt
registered=no
if [ ! -e "$binfmt/$entry" ]; then
  cat "/usr/lib/binfmt.d/$entry.conf" >$binfmt/register
  registered=yes
fi
trap '[ $registered = no ] || echo -1 >"$binfmt/$entry"' EXIT
root=$out/root
if [ ! -x "$root/usr/bin/apt-get" ] || [ -d "$root/debootstrap" ]; then
  rm -rf "$root"
  suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
  say "making a $suite root for $arch in $root"
  debootstrap --foreign --arch="$arch" --variant=minbase "$suite" "$root" >"$out/debootstrap.log" 2>&1 \
    || { tail -20 "$out/debootstrap.log"; exit 1; }
  chroot "$root" /debootstrap/debootstrap --second-stage >>"$out/debootstrap.log" 2>&1 \
    || { tail -20 "$out/debootstrap.log"; exit 1; }
  cp /etc/resolv.conf "$root/etc/resolv.conf"
fi
cp "$out"/*.deb "$root/tmp/"
debs=$(cd "$out" && ls ./*.deb | sed 's#^\./#/tmp/#' | tr '\n' ' ')
say "installing $debs in $root"
chroot "$root" sh -c "apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q $debs" >"$out/root-install.log" 2>&1 \
  || { tail -20 "$out/root-install.log"; exit 1; }
chroot "$root" /usr/games/smile-safari --check-scenes >"$out/root-check.log" 2>&1 || { cat "$out/root-check.log"; exit 1; }
chroot "$root" env SDL_AUDIODRIVER=dummy /usr/games/smile-safari "${run[@]}" >"$out/trace.root" 2>"$out/err.root" \
  || { echo "the installed game failed:"; tail -20 "$out/err.root"; exit 1; }
cmp -s "$out/trace.native" "$out/trace.root" || { echo "the installed game's trace differs:"; diff "$out/trace.native" "$out/trace.root" | head; exit 1; }
chroot "$root" sh -c "DEBIAN_FRONTEND=noninteractive apt-get remove -y -q smile-safari smile-safari-data" >>"$out/root-install.log" 2>&1
left=$(chroot "$root" sh -c 'ls -d /usr/games/smile-safari /usr/share/smile-safari /usr/share/doc/smile-safari* 2>/dev/null' || true)
[ -z "$left" ] || { echo "left after the removal: $left"; exit 1; }
say "installed on the $arch root, played every patient with the native trace, removed cleanly"
