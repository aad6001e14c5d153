#!/usr/bin/env bash
# Sets up the machine, then builds and runs every test: the warnings-as-errors build, the
# address + undefined-behaviour sanitizer build, the thread sanitizer build of the threaded
# parts, the benchmarks once each (as a smoke run, figures not checked) and the fuzz targets briefly.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

JOBS=$(nproc)
export CTEST_PARALLEL_LEVEL=$JOBS
# Rendering tests draw through Mesa without a display.
export SDL_VIDEODRIVER=offscreen
export SDL_AUDIODRIVER=dummy

echo "== only the platform layer talks to the backends"
# SDL, GL, SQLite, OpenAL, pugixml and Bullet are linked privately to the platform's libraries;
# the SDL sides of the window, input and haptics (*_sdl.h) are for the host's event pump only.
if grep -rlE '#include *[<"](SDL|GLES|GL/|sqlite3|AL/|pugixml|btBullet|bullet/)|_sdl\.h"' src --include='*.h' --include='*.cpp' |
     grep -v '^src/platform/'; then
  echo "the files above reach a backend directly; go through src/platform/ instead" >&2
  exit 1
fi

echo "== warnings-as-errors build and tests"
cmake --preset ci >/dev/null
cmake --build --preset ci -j "$JOBS"
ctest --preset ci -j "$JOBS"

echo "== the installed program plays from anywhere"
rm -rf build/ci-install
cmake --install build/ci --prefix "$PWD/build/ci-install" >/dev/null
save=$(mktemp -d)
(cd / && env -u SNOWROLL_DATA_DIR "$OLDPWD/build/ci-install/bin/snowroll" --headless --frames 30 --save-dir "$save" >/dev/null)
rm -rf "$save"

echo "== benchmarks (one short pass each)"
for b in build/ci/bench/*_bench; do
  [ -x "$b" ] || continue
  "$b" --benchmark_min_time=0.01 >/dev/null
done

echo "== address and undefined-behaviour sanitizers"
# The GL driver's own allocations are not the game's (see scripts/lsan.supp).
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$JOBS"
ctest --preset asan -j "$JOBS"

echo "== thread sanitizer (threaded parts)"
cmake --preset tsan >/dev/null
# The dispatcher and the outside-service stand-ins answer on worker threads.
TSAN_TESTS=(src/sdk/core/snowroll_sdk_core_tests src/platform/services/snowroll_services_tests src/platform/core/snowroll_core_tests)
cmake --build --preset tsan -j "$JOBS" --target $(for t in "${TSAN_TESTS[@]}"; do basename "$t"; done)
for t in "${TSAN_TESTS[@]}"; do
  SNOWROLL_DATA_DIR="$PWD/data" TSAN_OPTIONS=halt_on_error=1 "build/tsan/$t"
done

echo "== fuzz targets (a short run each)"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$JOBS" --target fuzz_scene_loader fuzz_xml fuzz_sdk_settings fuzz_rich_text fuzz_physics_layers \
  fuzz_anim_controller fuzz_string_table fuzz_noise_profile
for f in build/fuzz/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  corpus="fuzz/corpus/$(basename "$f")"
  mkdir -p "build/fuzz/corpus-$(basename "$f")"
  log="build/fuzz/$(basename "$f").log"
  # Scene files nest templates deeply; their corpus holds inputs up to 12.5 KB.
  extra=()
  [ "$(basename "$f")" = fuzz_scene_loader ] && extra=(-max_len=131072)
  if ! "$f" "${extra[@]}" -max_total_time=20 -rss_limit_mb=2048 -artifact_prefix=build/fuzz/ "build/fuzz/corpus-$(basename "$f")" "$corpus" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz target $(basename "$f") failed; its findings are in build/fuzz/" >&2
    exit 1
  fi
  grep -E "^Done [0-9]+ runs" "$log" | sed "s/^/$(basename "$f"): /"
done
echo "== all tests passed"
