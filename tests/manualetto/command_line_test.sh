#!/bin/sh
# command_line_test.sh MANUALETTO -- the program as a Unix tool: exit
# statuses, which stream gets what, UTF-8 text with "\n" line ends.
manualetto=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0

fail() {
  echo "FALLITO: $*"
  failed=$((failed + 1))
}

# A bad command line: status 2, nothing on stdout, the message and the
# usage hint on stderr.
refused() {
  "$manualetto" "$@" >"$work/out" 2>"$work/err"
  status=$?
  if [ "$status" -ne 2 ]; then fail "$* -> stato $status invece di 2"; return; fi
  if [ -s "$work/out" ]; then fail "$* -> stdout non vuoto"; return; fi
  if ! head -n 1 "$work/err" | grep -q '^manualetto: '; then fail "$* -> messaggio mancante"; return; fi
  if ! grep -q '^Per l.aiuto: manualetto --help$' "$work/err"; then fail "$* -> suggerimento mancante"; return; fi
  passed=$((passed + 1))
}

refused
refused ciao 4
refused butterworth
refused butterworth 0
refused butterworth 21
refused butterworth quattro
refused butterworth 4 5
refused butterworth 4 --nonce
refused chebisheff 4
refused chebisheff 4 --ripple 0
refused chebisheff 4 --ripple -0.5
refused chebisheff 4 --ripple uno
refused ellittico 4 --ripple 1 --attenuazione 1
refused ellittico 4 --ripple 1 --attenuazione 0.5
refused ellittico 4 --ripple 1 --attenuazione quaranta
refused bessel 4 --norm mag
refused bessel 4 --copione
refused ordine --ripple 1 --attenuazione 40 --selettivita 1
refused ordine --ripple 1 --attenuazione 40 --selettivita due
# Values beyond single precision: a table passabanda could not take.
refused ellittico 1 --ripple 1 --attenuazione 1000
refused ellittico 20 --ripple 2 --attenuazione 20
refused ordine --ripple 1 --attenuazione 40 --selettivita 1e3000
refused ordine --ripple 1e-4900 --attenuazione 40 --selettivita 2

# Accepted lines: status 0, stdout only, UTF-8, "\n" line ends.
accepted() {
  "$manualetto" "$@" >"$work/out" 2>"$work/err"
  status=$?
  if [ "$status" -ne 0 ]; then fail "$* -> stato $status"; return; fi
  if [ -s "$work/err" ]; then fail "$* -> stderr non vuoto"; return; fi
  if [ ! -s "$work/out" ]; then fail "$* -> stdout vuoto"; return; fi
  if grep -q "$(printf '\r')" "$work/out"; then fail "$* -> CR nelle righe"; return; fi
  passed=$((passed + 1))
}

accepted --help
accepted butterworth 4 --help
accepted butterworth 20
accepted chebisheff 5 --ripple=0.5
accepted bessel 7 --norm 3db
accepted ellittico 6 --ripple 0.5 --attenuazione 60
accepted ordine --ripple 1 --attenuazione 40 --selettivita 2
accepted butterworth 4 --qbp 10 --copione

# The cell lines are UTF-8 "Ωn=" with Qn= at column 14 counted in characters.
"$manualetto" butterworth 2 >"$work/out"
if grep -qx 'Ωn= 1         Qn= .7071068 ' "$work/out"; then
  passed=$((passed + 1))
else
  fail "riga della cella di butterworth 2: $(grep 'Qn=' "$work/out")"
fi

# ordine: one line per response, naming it and ending with its n.
"$manualetto" ordine --ripple 1 --attenuazione 40 --selettivita 2 >"$work/out"
if [ "$(grep -E '^(butterworth|chebisheff|ellittico) ' "$work/out" | awk '{print $1 "=" $NF}' | tr '\n' ' ')" = \
     "butterworth=8 chebisheff=5 ellittico=4 " ]; then
  passed=$((passed + 1))
else
  fail "ordine r=1 a=40 S=2: $(cat "$work/out")"
fi

# --help goes to stdout with status 0 and names every command.
"$manualetto" --help >"$work/out"
for word in butterworth chebisheff bessel ellittico ordine --copione; do
  if ! grep -q -- "$word" "$work/out"; then fail "--help non nomina $word"; fi
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
