#!/usr/bin/env bash
# Installs what is missing, builds the editor and starts it from the build tree.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev
exec build/dev/karveleditor
