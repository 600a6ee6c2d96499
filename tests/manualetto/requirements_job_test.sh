#!/bin/sh
# requirements_job_test.sh MANUALETTO PASSABANDA -- the whole job in one
# line, from the requirements in Hz to a checked design, for each response:
#   manualetto specifiche ... --risposta R --copione | passabanda |
#   manualetto risposta --f0 F0 ... --verifica
# and the same through the requirements file:
#   manualetto specifiche ... --salva job.req; ... --requisiti job.req
# The design meets its mask (exit 0); one pole fewer does not (exit 1).
manualetto=$1
passabanda=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
fail() {
  echo "FALLITO: $*"
  failed=$((failed + 1))
}

band="--banda 9500 10500"
stop="--arresto 8500 11800"
figures="$band --ripple 0.5 --attenuazione 40 $stop"
# shellcheck disable=SC2086
f0=$("$manualetto" specifiche $figures --tabella | awk -F '\t' 'NR == 2 { print $3 }')
qbp=$("$manualetto" specifiche $figures --tabella | awk -F '\t' 'NR == 2 { print $4 }')

for response in butterworth chebisheff ellittico; do
  # shellcheck disable=SC2086
  "$manualetto" specifiche $figures --risposta "$response" --copione | "$passabanda" |
    "$manualetto" risposta --f0 "$f0" $figures --verifica -o "$work/$response.png" > "$work/verdict"
  status=$?
  if [ "$status" -ne 0 ] || ! grep -q '^La maschera è rispettata' "$work/verdict" || [ ! -s "$work/$response.png" ]; then
    fail "$response: stato $status, $(cat "$work/verdict")"
  else
    passed=$((passed + 1))
  fi
done

# The same job through the requirements file: the mask and f0 typed once.
# shellcheck disable=SC2086
"$manualetto" specifiche $figures --salva "$work/job.req" > /dev/null
for response in butterworth chebisheff ellittico; do
  "$manualetto" specifiche --requisiti "$work/job.req" --risposta "$response" --copione | "$passabanda" |
    "$manualetto" risposta --requisiti "$work/job.req" --verifica -o "$work/$response.png" > "$work/verdict"
  status=$?
  if [ "$status" -ne 0 ] || ! grep -q '^La maschera è rispettata' "$work/verdict"; then
    fail "$response --requisiti: stato $status, $(cat "$work/verdict")"
  else
    passed=$((passed + 1))
  fi
done

# One pole fewer than specifiche asks for misses the stop band.
n=$("$manualetto" specifiche $figures --tabella | awk -F '\t' '$1 == "chebisheff" { print $2 }')
"$manualetto" chebisheff $((n - 1)) --ripple 0.5 --qbp "$qbp" --copione | "$passabanda" |
  "$manualetto" risposta --f0 "$f0" $figures --verifica --tabella > /dev/null
status=$?
if [ "$status" -ne 1 ]; then fail "chebisheff $((n - 1)): stato $status invece di 1"; else passed=$((passed + 1)); fi
"$manualetto" chebisheff $((n - 1)) --ripple 0.5 --qbp "$qbp" --copione | "$passabanda" |
  "$manualetto" risposta --f0 "$f0" $figures -o "$work/short.png" > "$work/verdict"
if ! grep -q '^La maschera NON è rispettata: .* -[0-9.]* dB in banda attenuata' "$work/verdict"; then
  fail "chebisheff $((n - 1)): $(cat "$work/verdict")"
else
  passed=$((passed + 1))
fi

# A design ripple tighter than the mask's: the script types it, and the
# design leaves the difference to the parts in the pass band.
# shellcheck disable=SC2086
script=$("$manualetto" specifiche $figures --ripple-progetto 0.125 --risposta chebisheff --copione)
if [ "$(printf '%s\n' "$script" | sed -n 3p)" != ".125" ]; then
  fail "--ripple-progetto: the script types $(printf '%s\n' "$script" | sed -n 3p)"
else
  passed=$((passed + 1))
fi
# shellcheck disable=SC2086
printf '%s\n' "$script" | "$passabanda" |
  "$manualetto" risposta --f0 "$f0" $figures --verifica -o "$work/tight.png" > "$work/verdict"
status=$?
margin=$(sed -n 's/^La maschera è rispettata: margine minimo \([0-9.]*\) dB in banda passante.*/\1/p' "$work/verdict")
if [ "$status" -ne 0 ] || [ -z "$margin" ] || ! awk -v m="$margin" 'BEGIN { exit !(m >= .37) }'; then
  fail "--ripple-progetto 0.125: stato $status, $(cat "$work/verdict")"
else
  passed=$((passed + 1))
fi
# shellcheck disable=SC2086
if ! "$manualetto" specifiche $figures --ripple-progetto 0.125 | grep -q '^Ondulazione di progetto .125 dB'; then
  fail "--ripple-progetto: the page does not say the design ripple"
else
  passed=$((passed + 1))
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
