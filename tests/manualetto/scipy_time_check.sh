#!/bin/sh
# scipy_time_check.sh MANUALETTO PASSABANDA -- compares the response in
# time of manualetto with scipy.signal.lsim (Debian package python3-scipy),
# for designs run through passabanda. Skips (77) only when the system python
# or its scipy is not installed; a scipy that is installed but broken fails.
. "$(dirname "$0")/python_lib.sh"
require_python scipy.signal
exec "$python" "$(dirname "$0")/scipy_time_check.py" "$1" "$2"
