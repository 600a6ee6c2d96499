#!/bin/sh
# ngspice_check.sh MANUALETTO PASSABANDA -- runs the ngspice
# decks of `circuito` for designs made through the real pipeline and
# compares them with the mode's equations (ngspice_check.py). Skips (77)
# only when ngspice (Debian package ngspice), the system python or its
# numpy is not installed.
python=/usr/bin/python3
if ! command -v ngspice >/dev/null 2>&1; then
  echo "SKIP: ngspice non c'è (apt-get install -y ngspice)"
  exit 77
fi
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
  echo "SKIP: python3-numpy non è installato"
  exit 77
fi
exec "$python" "$(dirname "$0")/ngspice_check.py" "$@"
