#!/bin/sh
# scipy_time_check.sh MANUALETTO PASSABANDA -- compares the response in
# time of manualetto with scipy.signal.lsim (Debian package python3-scipy),
# for designs run through passabanda. Skips (77) only when the system python
# or its scipy is not installed; a scipy that is installed but broken fails.
python=/usr/bin/python3
if [ ! -x "$python" ]; then
  echo "SKIP: $python non c'è"
  exit 77
fi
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
exec "$python" "$(dirname "$0")/scipy_time_check.py" "$1" "$2"
