#!/bin/sh
# scipy_check.sh MANUALETTO PASSABANDA -- compares manualetto's tables,
# orders, margins and responses with scipy.signal (Debian package
# python3-scipy), and passabanda's band-pass cells and the responses of
# designs run through it. Skips (77) only when the
# system python or its scipy is not installed; a scipy that is installed
# but broken fails the test.
. "$(dirname "$0")/python_lib.sh"
require_python scipy.signal
"$python" "$(dirname "$0")/scipy_check.py" "$1" || exit 1
"$python" "$(dirname "$0")/scipy_requirements_check.py" "$1" || exit 1
"$python" "$(dirname "$0")/scipy_bandpass_check.py" "$1" "$2" || exit 1
exec "$python" "$(dirname "$0")/scipy_response_check.py" "$1" "$2"
