#!/bin/sh
# yield_numpy_check.sh MANUALETTO PASSABANDA -- circuito's yield against an
# independent Monte Carlo written with numpy (Debian package python3-numpy).
# Skips (77) only when the system python or its numpy is not installed.
. "$(dirname "$0")/python_lib.sh"
require_python numpy
exec "$python" "$(dirname "$0")/yield_numpy_check.py" "$@"
