#!/bin/sh
# scipy_check.sh MANUALETTO PASSABANDA -- compares manualetto's tables,
# orders, margins and responses with scipy.signal (Debian package
# python3-scipy), and passabanda's band-pass cells and the responses of
# designs run through it. Skips (77) only when the
# system python or its scipy is not installed; a scipy that is installed
# but broken fails the test.
python=/usr/bin/python3
if [ ! -x "$python" ]; then
  echo "SKIP: $python non c'è"
  exit 77
fi
# 77 only when the module scipy itself is missing; any other failure of the
# import (a broken numpy, say) goes on to the check, which then fails.
"$python" -c '
try:
    import scipy.signal
except ModuleNotFoundError as error:
    raise SystemExit(77 if error.name == "scipy" else 0)
'
if [ $? -eq 77 ]; then
  echo "SKIP: python3-scipy non è installato (apt-get install -y python3-scipy)"
  exit 77
fi
"$python" "$(dirname "$0")/scipy_check.py" "$1" || exit 1
"$python" "$(dirname "$0")/scipy_requirements_check.py" "$1" || exit 1
"$python" "$(dirname "$0")/scipy_bandpass_check.py" "$1" "$2" || exit 1
exec "$python" "$(dirname "$0")/scipy_response_check.py" "$1" "$2"
