#!/bin/sh
# yield_pipeline_test.sh MANUALETTO PASSABANDA -- the design for yield from
# end to end (yield_pipeline.py), checked with scipy.signal and numpy
# (Debian packages python3-scipy, python3-numpy). Skips (77) only when the
# system python or those modules are not installed.
. "$(dirname "$0")/python_lib.sh"
require_python numpy scipy.signal
exec "$python" "$(dirname "$0")/yield_pipeline.py" "$@"
