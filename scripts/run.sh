#!/usr/bin/env bash
# Installs what is missing, builds the editor and starts it from the build tree.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev

editor=build/dev/karveleditor
if [ ! -x "$editor" ]; then
  echo "The editor window is not built yet: this revision holds the engine only."
  echo "Run scripts/test.sh to build and test it."
  exit 0
fi
exec "$editor"
