#!/bin/sh
# circuit_goals.sh MANUALETTO PASSABANDA -- measures the errors
# of circuito's resistors over a grid of designs (circuit_goals.py). Skips
# (77) only when the system python is not installed.
python=/usr/bin/python3
if [ ! -x "$python" ]; then
  echo "SKIP: $python non c'è"
  exit 77
fi
exec "$python" "$(dirname "$0")/circuit_goals.py" "$@"
