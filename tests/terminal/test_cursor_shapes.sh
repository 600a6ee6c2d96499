#!/bin/bash
# The cursor shows the mode: DECSCUSR where the terminal takes it, the Linux
# console's own sequence there, nothing on other terminals (no stray "q").
. "$(dirname "$0")/lib.sh"
for case in "tmux-256color|"$'\e[4 q'"|"$'\e[2 q'"|"$'\e[0 q' \
            "linux|"$'\e[?2c'"|"$'\e[?4c'"|"$'\e[?0c' \
            "vt220|||"; do
  IFS='|' read -r term overwrite insert restore <<< "$case"
  start "TERM=$term"
  wait_for "altro? "
  type_text "a"; keys IC; type_text "b"
  wait_for "altro? ab"
  keys C-c
  press_key_until_end
  expect_end 0
  if [ -n "$overwrite" ]; then
    for sequence in "$overwrite" "$insert" "$restore"; do
      bytes | grep -qF -- "$sequence" || fail "TERM=$term: $(printf %q "$sequence") was not sent"
    done
  else
    bytes | grep -qE $'\e\\[[0-9]* q|\e\\[\\?[0-9]+c' && fail "TERM=$term: a cursor-shape sequence was sent"
  fi
done
exit 0
