#!/usr/bin/env bash
# Sets up what is missing, builds, and starts kadrix: ./run.sh [VIDEO [SUBTITLE]]
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
kadrix_build build
if [ ! -x build/app/kadrix ]; then
  echo "kadrix is built as far as it goes; the program itself does not exist yet."
  exit 0
fi
exec build/app/kadrix "$@"
