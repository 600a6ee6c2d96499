#!/bin/sh
# yield_pipeline_test.sh MANUALETTO PASSABANDA -- the design for yield from
# end to end (yield_pipeline.py), checked with scipy.signal and numpy
# (Debian packages python3-scipy, python3-numpy). Skips (77) only when the
# system python or those modules are not installed.
python=/usr/bin/python3
if [ ! -x "$python" ]; then
  echo "SKIP: $python non c'è"
  exit 77
fi
"$python" -c '
try:
    import numpy, scipy.signal
except ModuleNotFoundError as error:
    raise SystemExit(77 if error.name in ("numpy", "scipy") else 0)
'
if [ $? -eq 77 ]; then
  echo "SKIP: python3-numpy o python3-scipy non è installato"
  exit 77
fi
exec "$python" "$(dirname "$0")/yield_pipeline.py" "$@"
