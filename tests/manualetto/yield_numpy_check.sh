#!/bin/sh
# yield_numpy_check.sh MANUALETTO PASSABANDA -- circuito's yield against an
# independent Monte Carlo written with numpy (Debian package python3-numpy).
# Skips (77) only when the system python or its numpy is not installed.
python=/usr/bin/python3
if [ ! -x "$python" ]; then
  echo "SKIP: $python non c'è"
  exit 77
fi
"$python" -c '
try:
    import numpy
except ModuleNotFoundError as error:
    raise SystemExit(77 if error.name == "numpy" else 0)
'
if [ $? -eq 77 ]; then
  echo "SKIP: python3-numpy non è installato (apt-get install -y python3-numpy)"
  exit 77
fi
exec "$python" "$(dirname "$0")/yield_numpy_check.py" "$@"
