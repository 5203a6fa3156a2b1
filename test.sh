#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
scripts/check-format
scripts/build Release
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2
