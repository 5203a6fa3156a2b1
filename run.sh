#!/usr/bin/env bash
# Installs what is missing, builds (Release), lays out build/program/ and starts the viewer.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
scripts/build Release
exec build/program/Quillmere_Viewer "$@"
