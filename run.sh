#!/usr/bin/env bash
# Sets up, builds, writes the sample data into data/ if there is no data folder
# yet, and starts the game. Extra arguments go to the game (e.g. --window).
# HALVORN_DATA=DIR plays from another data folder, such as the game's own
# files; that folder must exist (only the default data/ is ever written).
set -euo pipefail
# A relative HALVORN_DATA is taken from where run.sh is started.
case "${HALVORN_DATA:-}" in
  "" | /*) ;;
  *) HALVORN_DATA="$PWD/$HALVORN_DATA" ;;
esac
cd "$(dirname "$0")"
if [ -n "${HALVORN_DATA:-}" ]; then
  if [ ! -d "$HALVORN_DATA" ]; then
    echo "run.sh: HALVORN_DATA names '$HALVORN_DATA', which is not a folder" >&2
    exit 2
  fi
  DATA=$HALVORN_DATA
else
  DATA=data
fi
scripts/setup.sh
if [ ! -d "$DATA" ]; then
  echo "No data folder '$DATA': writing the sample data set there."
  build/sampledata "$DATA"
fi
# The failure log, process.log, is written where the game starts: in the data folder.
ROOT=$(pwd)
cd "$DATA"
exec "$ROOT/build/halvorn" --data . "$@"
