#!/bin/bash
# completion.sh SCRIPT -- manualetto's bash completion, driven as bash drives
# it: COMP_WORDS and COMP_CWORD set, the function called, COMPREPLY read.
set -u
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/filtro.cir" "$work/figura.png"
failed=0
# shellcheck disable=SC1090
. "$script"

# offered LINE: what completing the last word of the line offers.
offered() {
  read -r -a COMP_WORDS <<< "$1"
  [[ $1 == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  _manualetto
  printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
}
expect() {  # expect LINE OFFERED
  local got
  got=$(offered "$1")
  if [ "$got" != "$2" ]; then
    echo "FAIL: «$1» offers «$got», expected «$2»"
    failed=1
  fi
}
expect "manualetto " "--help --version bessel butterworth chebisheff circuito ellittico nomogramma ordine risposta specifiche "
expect "manualetto ch" "chebisheff "
expect "manualetto bessel 4 --norm " "3db fase ritardo "
expect "manualetto circuito --f0 1000 --serie E1" "E12 E192 "
expect "manualetto circuito --rapporto " "100 50 "
expect "manualetto specifiche --risposta e" "ellittico "
expect "manualetto nomogramma " "bessel butterworth chebisheff ellittico "
expect "manualetto nomogramma bessel --n" "--norm "
expect "manualetto ordine --s" "--selettivita "
expect "manualetto risposta --ve" "--verifica "
expect "manualetto circuito --ne" "--netlist "
expect "manualetto risposta -o $work/fig" "$work/figura.png "
expect "manualetto circuito --netlist $work/fil" "$work/filtro.cir "
expect "manualetto butterworth 4 --" "--copione --help --qbp --ripple "
exit "$failed"
