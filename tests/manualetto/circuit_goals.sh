#!/bin/sh
# circuit_goals.sh MANUALETTO PASSABANDA -- measures the errors
# of circuito's resistors over a grid of designs (circuit_goals.py). Skips
# (77) only when the system python is not installed.
. "$(dirname "$0")/python_lib.sh"
require_python
exec "$python" "$(dirname "$0")/circuit_goals.py" "$@"
