#!/usr/bin/env bash
# Sets up, builds, writes the sample data into data/ if there is no data folder
# yet, and starts the game. Extra arguments go to the game (e.g. --window).
# HALVORN_DATA=DIR plays from another data folder, such as the game's own files.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
DATA=${HALVORN_DATA:-data}
if [ ! -d "$DATA" ]; then
  echo "No data folder '$DATA': writing the sample data set there."
  build/sampledata "$DATA"
fi
# The failure log, process.log, is written where the game starts: in the data folder.
ROOT=$(pwd)
cd "$DATA"
exec "$ROOT/build/halvorn" --data . "$@"
