#!/usr/bin/env bash
# Sets up, builds, writes the sample data into data/ if there is no data folder
# yet, and starts the game. Extra arguments go to the game (e.g. --window).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
DATA=${HALVORN_DATA:-data}
if [ ! -d "$DATA" ]; then
  echo "No data folder '$DATA': writing the sample data set there."
  build/sampledata "$DATA"
fi
cd "$DATA"
exec ../build/halvorn --data . "$@"
