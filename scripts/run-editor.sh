#!/usr/bin/env bash
# Installs what is missing, builds the program and starts the game: the
# default project full screen, from its menu (the editor's windows are not
# shown). Without a display it runs under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTOR_TESTS=OFF -DVANTOR_BENCH=OFF
cmake --build build/release -j "$(nproc)" --target Editor
cd Editor
if [ -z "${DISPLAY:-}" ] && [ "${SDL_VIDEODRIVER:-}" != "offscreen" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" ../build/release/bin/Editor "$@"
fi
exec ../build/release/bin/Editor "$@"
