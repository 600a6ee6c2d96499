#!/bin/sh
# pictures_test.sh PROGRAM FOLDER SECONDS -- manualetto_pictures draws its
# figures into FOLDER (emptied first; the files stay there to be looked at),
# the 100-cell PNG within SECONDS, and check_pictures.py reads every file
# back for its format and size.
set -e
program=$1
folder=$2
seconds=$3
rm -rf "$folder"
mkdir -p "$folder"
"$program" "$folder" "$seconds"
exec /usr/bin/python3 "$(dirname "$0")/check_pictures.py" "$folder"
