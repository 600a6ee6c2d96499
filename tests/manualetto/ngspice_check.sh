#!/bin/sh
# ngspice_check.sh MANUALETTO PASSABANDA -- runs the ngspice
# decks of `circuito` for designs made through the real pipeline and
# compares them with the mode's equations (ngspice_check.py). Skips (77)
# only when ngspice (Debian package ngspice), the system python or its
# numpy is not installed.
. "$(dirname "$0")/python_lib.sh"
if ! command -v ngspice >/dev/null 2>&1; then
  echo "SKIP: ngspice non c'è (apt-get install -y ngspice)"
  exit 77
fi
require_python numpy
exec "$python" "$(dirname "$0")/ngspice_check.py" "$@"
