# python_lib.sh -- sourced by the wrappers of the checks written in python:
# the system python, and require_python MODULE... to skip (77) a check
# whose python or module is not installed. Only a module that is itself
# missing skips; any other failure of its import (a broken numpy, say)
# goes on to the check, which then fails.
python=/usr/bin/python3

require_python() {
  if [ ! -x "$python" ]; then
    echo "SKIP: $python non c'è"
    exit 77
  fi
  for module in "$@"; do
    package=${module%%.*}
    "$python" -c "
try:
    import $module
except ModuleNotFoundError as error:
    raise SystemExit(77 if error.name == '$package' else 0)
"
    if [ $? -eq 77 ]; then
      echo "SKIP: python3-$package non è installato (apt-get install -y python3-$package)"
      exit 77
    fi
  done
}
