#!/bin/sh
# wide_band_scipy.sh PASSABANDA -- runs wide_band_scipy.py with the system
# python, whose scipy.signal is the reference (Debian package
# python3-scipy). Skips (77) when that python or its scipy is not installed.
python=/usr/bin/python3
if [ ! -x "$python" ]; then
  echo "SKIP: $python non c'è"
  exit 77
fi
exec "$python" "$(dirname "$0")/wide_band_scipy.py" "$1"
