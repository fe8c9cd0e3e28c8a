#!/usr/bin/env bash
# Installs the build into a fresh prefix and runs the installed game from an empty working
# folder, with a bare environment and, where a private mount namespace can be had, with the
# source and build trees hidden behind empty folders. Checks:
#   - the installed binary holds neither tree's path in its read-only data (no compiled-in
#     folders it could fall back on);
#   - `--check-scenes` passes on the installed data;
#   - one headless autoplay play-through of the panda (every tool) returns to the hall, with no
#     asset reported missing.
#   install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd -P)
source=$(cd "$2" && pwd -P)

work=$(mktemp -d /tmp/smile-install-test.XXXXXX)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
prefix="$work/prefix"
run="$work/run"
mkdir -p "$run"
case "$prefix/" in "$build/"* | "$source/"*) echo "the temporary prefix lies inside a tree to hide: $prefix"; exit 1 ;; esac

cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; exit 1; }
game="$prefix/games/smile-safari"
for f in "$game" "$prefix/share/smile-safari/scenes/0-waiting-hall.json" \
         "$prefix/share/smile-safari/sounds/music.wav" "$prefix/share/smile-safari/art/icon/smile-safari.svg" \
         "$prefix/share/applications/smile-safari.desktop" \
         "$prefix/share/icons/hicolor/scalable/apps/smile-safari.svg" \
         "$prefix/share/icons/hicolor/256x256/apps/smile-safari.png"; do
  [ -e "$f" ] || { echo "not installed: $f"; exit 1; }
done

# The scene folder's listing (read where a folder cannot be listed) names exactly its scenes.
listed=$(tr -d '\r' <"$prefix/share/smile-safari/scenes/files.list" | sed '/^$/d' | sort)
present=$(cd "$prefix/share/smile-safari/scenes" && ls -1 -- *.json | sort)
[ "$listed" = "$present" ] || { printf 'scenes/files.list lists\n%s\nbut the folder holds\n%s\n' "$listed" "$present"; exit 1; }

# No tree's path among the binary's constant strings.
objcopy -O binary --only-section=.rodata "$game" "$work/rodata"
for tree in "$source" "$build"; do
  if grep -qF "$tree" "$work/rodata"; then echo "the installed game holds the path $tree"; exit 1; fi
done

# Runs the installed game with a bare environment from the empty working folder; inside a
# private mount namespace the two trees are covered by empty folders for the run.
hidden=no
if unshare -m --propagation private true 2>/dev/null; then hidden=yes; fi
play() {
  local cmd="cd '$run' && exec timeout 300 env -i PATH=/usr/bin:/bin HOME='$run' SDL_AUDIODRIVER=dummy '$game' $*"
  if [ $hidden = yes ]; then
    unshare -m --propagation private sh -c \
      "mount -t tmpfs none '$build' && mount -t tmpfs none '$source' && $cmd"
  else
    sh -c "$cmd"
  fi
}
if [ $hidden = yes ]; then
  echo "source and build trees hidden for the runs"
  # The cover really hides them: a file of each tree is gone inside.
  unshare -m --propagation private sh -c \
    "mount -t tmpfs none '$build' && mount -t tmpfs none '$source' && ! test -e '$source/CMakeLists.txt' && ! test -e '$build/CMakeCache.txt'" \
    || { echo "the trees could not be hidden"; exit 1; }
else
  echo "no private mount namespace here: the runs rely on the empty working folder and bare environment"
fi

play --check-scenes >"$work/check.out" 2>&1 || { echo "--check-scenes failed:"; cat "$work/check.out"; exit 1; }
echo "--check-scenes passed"

# A seed whose pick is the panda (3), the patient whose whole treatment plays.
seed=""
for s in $(seq 1 40); do
  first=$(play --headless --seed "$s" --seconds 0.1 2>/dev/null | sed -n 2p)
  if [ "$first" = 3 ]; then seed=$s; break; fi
done
[ -n "$seed" ] || { echo "no seed in 1..40 picks the panda"; exit 1; }

play --headless --seed "$seed" --autoplay --playthroughs 1 --seconds 600 >"$work/out" 2>"$work/err" \
  || { echo "the play-through failed:"; cat "$work/err"; exit 1; }
loads=$(grep -o 'scene [0-9] loaded' "$work/err" | tr '\n' ',')
if [ "$loads" != "scene 0 loaded,scene 3 loaded,scene 0 loaded," ]; then
  echo "expected the hall, the panda's room and the hall again; loads were: $loads"; cat "$work/err"; exit 1
fi
if grep -q 'onclick bhaii g' "$work/out"; then echo "the play-through left by the back button"; exit 1; fi
if grep -Eiq 'not found|cannot read|cannot open|missing' "$work/err"; then
  echo "assets missing in the installed game:"; grep -Ei 'not found|cannot read|cannot open|missing' "$work/err"; exit 1
fi
echo "installed play-through (seed $seed) returned to the hall"
