#!/bin/sh
# command_line_test.sh MANUALETTO -- the program as a Unix tool: exit
# statuses, which stream gets what, UTF-8 text with "\n" line ends.
manualetto=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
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

refused risposta --punti 5
refused risposta --tabella --punti 1
refused risposta --tabella --da 2 --a 1
refused risposta --tabella --da 2
refused risposta --f0 0 --tabella
refused risposta --f0 -5 --tabella
refused risposta --progetto 0 --tabella
refused risposta -o x.png --tabella
refused risposta -o x.gif
refused risposta --durata 5
refused risposta --tempo --durata 0 --tabella
refused risposta --tempo --durata -1
refused risposta --tempo --tabella --da 1 --a 2
refused risposta --tempo --banda 1 2 --ripple 1
refused risposta --tempo --arresto 3 --attenuazione 40
refused nomogramma butterworth -o risposta
refused nomogramma
refused nomogramma ordine
refused nomogramma chebisheff
refused nomogramma butterworth --ripple 1
refused nomogramma bessel --norm mag
refused nomogramma butterworth --norm fase
refused nomogramma ellittico --ripple 1
refused nomogramma butterworth --poli 21
refused nomogramma chebisheff --ripple 1 --selettivita 2
refused nomogramma ellittico --ripple 1 --attenuazione 2 --tabella --poli 20
refused circuito
refused circuito --f0 0
refused circuito --f0 -10
refused circuito --f0 1000 --serie E7
refused circuito --f0 1000 --rapporto 75
refused circuito --f0 1000 --guadagno 0
refused circuito --f0 1000 --clock 0
# Frequencies outside their ranges: f0 from 0.1 Hz to 1 MHz, the clock
# from 1 Hz to 200 MHz, other frequencies in Hz from 0.01 Hz to 100 MHz,
# normalised ones from 1E-06 to 1E+06.
refused circuito --f0 1e-30
refused circuito --f0 0.09
refused circuito --f0 1.1e6
refused circuito --f0 3e38
refused circuito --f0 1000 --clock 0.5
refused circuito --f0 1000 --clock 3e8
refused risposta --tabella --f0 2e6
refused risposta --tabella --f0 1000 --da 0.001 --a 2000
refused risposta --tabella --da 1e-9 --a 2
refused risposta --tabella --f0 1000 --banda 900 2e8 --ripple 1
refused specifiche --banda 1 1e30 --ripple 1 --attenuazione 40 --arresto 1e35
refused specifiche --banda 0.001 1 --ripple 1 --attenuazione 40 --arresto 2

# A transcript that holds no usable design: status 2, nothing on stdout,
# the message on stderr.
refused_input() {
  input=$1
  shift
  printf '%b' "$input" | "$manualetto" "$@" >"$work/out" 2>"$work/err"
  status=$?
  if [ "$status" -ne 2 ]; then fail "$* <<< $input -> stato $status invece di 2"; return; fi
  if [ -s "$work/out" ]; then fail "$* <<< $input -> stdout non vuoto"; return; fi
  if ! head -n 1 "$work/err" | grep -q '^manualetto: '; then fail "$* <<< $input -> messaggio mancante"; return; fi
  passed=$((passed + 1))
}
credit='Celle del 2° ordine in cascata per filtri a capacità commutate\r\n'
design='Se volete il Chebisheff premete s altrimenti altro? s\r\nNumero dei poli del filtro passabasso prototipo: n=? 2\r\n'
design="${design}Ondulazione picco-picco in banda passante in db, r=? 1\r\n"
design="${design}QBP totale del filtro passabanda(valore<=0 per solo passabasso)=? 0\r\n${credit}"
cell='Ωn= 1.050004  Qn= .9564608 \r\n'
end="${credit}Se vuoi continuare premi s, se no altro? n\r\n"
zero_run='Se volete il Chebisheff premete s altrimenti altro? n\r\n'
zero_run="${zero_run}Quanti poli ha il filtro passabasso prototipo: poli=? 2\r\nQual'è il QBP totale del passabanda =? 10\r\n"
zero_run="${zero_run}Ωn= 2         Qn= 1000000 \r\nI corrispondenti del passa banda sono:fcn= 1.104988     Qn= 5882012 \r\n"
zero_run="${zero_run}I corrispondenti del passa banda sono:fcn= .9049876     Qn= 4817382 \r\n"
zero_run="${zero_run}Se vuoi continuare premi s, se no altro? n\r\n"
refused_input '' risposta --tabella
refused_input 'nothing here\n' risposta --tabella
refused_input "$design$cell$end" risposta --tabella --progetto 2
refused_input "${design}Ωn= 1.0x0004  Qn= .9564608 \r\n$end" risposta --tabella
refused_input "$zero_run" risposta --tabella
# Cut short: a listing without its end, a Chebyshev design cut at its wait.
refused_input "$design$cell" risposta --tabella
refused_input "$design${cell}Se vuoi continuare premi s, se no altro? n\r\n" risposta --tabella
# risposta --tempo: a pole in the right half-plane never settles, and no
# figure is left behind.
unstable="${design}Ωn= 1.050004  Qn= -.9564608 \r\n$end"
refused_input "$unstable" risposta --tempo --tabella
refused_input "$unstable" risposta --tempo -o "$work/instabile.png"
[ -e "$work/instabile.png" ] && fail "risposta --tempo refused, yet drew its figure"
design="$design$cell$end"
# circuito: a low-pass design (QBP 0) is no band-pass; a clock far from
# every section's reach; and no netlist is left behind by a refusal.
refused_input "$design" circuito --f0 1000 --netlist "$work/refused.cir"
[ -e "$work/refused.cir" ] && fail "circuito refused, yet wrote its netlist"
bandpass="$(dirname "$0")/transcripts/chebyshev_n4_bandpass.txt"
for options in "--f0 10000 --clock 10" "--f0 10000 --clock 1e9"; do
  # shellcheck disable=SC2086
  "$manualetto" circuito $options --netlist "$work/refused.cir" < "$bandpass" >"$work/out" 2>"$work/err"
  status=$?
  if [ "$status" -ne 2 ] || [ -s "$work/out" ] || [ -e "$work/refused.cir" ] || ! grep -q 'clock' "$work/err"; then
    fail "circuito $options -> stato $status, $(head -c 200 "$work/err")"
  else
    passed=$((passed + 1))
  fi
done
"$manualetto" circuito --f0 10000 --netlist "$work/filtro.cir" < "$bandpass" >"$work/out" 2>"$work/err"
if [ $? -ne 0 ] || ! grep -q '^\.end' "$work/filtro.cir" || ! grep -q '^Chip: 2' "$work/out"; then
  fail "circuito --f0 10000 --netlist: $(head -c 200 "$work/err")"
else
  passed=$((passed + 1))
fi

# The requirements file: --salva writes it (f0 to 17 digits), --requisiti
# reads it for every command, an option of the line overrides its key, and
# a file that cannot be read is status 2 with FILE:LINE: and no usage hint.
req="$work/lavoro.req"
"$manualetto" specifiche --banda 9500 10500 --ripple 1 --attenuazione 30 --arresto 8500 --salva "$req" > /dev/null
if [ $? -ne 0 ] || ! grep -qx 'f0 = 9987.4921777190903' "$req" || ! grep -qx 'banda = 9500 10500' "$req"; then
  fail "specifiche --salva: $(cat "$req" 2>&1)"
else
  passed=$((passed + 1))
fi
"$manualetto" specifiche --banda 9500 10500 --ripple 1 --attenuazione 30 --arresto 8500 --tabella > "$work/direct"
"$manualetto" specifiche --requisiti "$req" --tabella > "$work/from-file"
cmp -s "$work/direct" "$work/from-file" || fail "specifiche --requisiti differs from the same options"
"$manualetto" specifiche --requisiti "$req" --ripple 0.5 --tabella > "$work/overridden"
"$manualetto" specifiche --banda 9500 10500 --ripple 0.5 --attenuazione 30 --arresto 8500 --tabella > "$work/direct"
cmp -s "$work/direct" "$work/overridden" && passed=$((passed + 1)) || fail "--ripple does not override the file's ripple"
# risposta and circuito take the mask and f0 from it.
"$manualetto" risposta --requisiti "$req" -o "$work/r.png" < "$bandpass" > "$work/out" 2> "$work/err"
grep -q '^La maschera' "$work/out" && passed=$((passed + 1)) || fail "risposta --requisiti: $(cat "$work/out" "$work/err")"
"$manualetto" circuito --requisiti "$req" < "$bandpass" > "$work/out" 2> "$work/err"
if [ $? -ne 0 ] || ! grep -q '^f0 = 9987.492 Hz' "$work/out" || ! grep -q '^Il circuito .*rispetta la maschera:$' "$work/out"; then
  fail "circuito --requisiti: $(head -c 300 "$work/out") $(cat "$work/err")"
else
  passed=$((passed + 1))
fi
bad_file() {  # bad_file TEXT REASON
  printf '%b' "$1" > "$work/bad.req"
  "$manualetto" risposta --requisiti "$work/bad.req" --tabella < "$bandpass" > "$work/out" 2> "$work/err"
  status=$?
  if [ "$status" -ne 2 ] || [ -s "$work/out" ] || ! grep -q "^manualetto: $work/bad.req:$2" "$work/err" ||
     grep -q 'Per l.aiuto' "$work/err"; then
    fail "--requisiti «$1»: stato $status, $(cat "$work/err")"
  else
    passed=$((passed + 1))
  fi
}
bad_file 'banda = 9500 10500\nripple = 1\nripple = 2\n' '3: la chiave «ripple» è già alla riga 2'
bad_file '# requisiti\nlarghezza = 3\n' '2: chiave sconosciuta «larghezza»'
bad_file 'ripple = uno\n' '1: il valore «uno» di «ripple» non è un numero'
for unreadable in "nessuno.req:il file non esiste" ".:è una cartella"; do
  "$manualetto" risposta --requisiti "$work/${unreadable%%:*}" --tabella < "$bandpass" > "$work/out" 2> "$work/err"
  [ $? -eq 2 ] && [ ! -s "$work/out" ] && grep -q "${unreadable#*:}" "$work/err" && passed=$((passed + 1)) ||
    fail "--requisiti ${unreadable%%:*}: $(cat "$work/err")"
done
# A mask in Hz without --f0: f0 = √(F1·F2), and the page says so; stop
# edges in Hz alone say no centre.
"$manualetto" risposta --banda 9500 10500 --ripple 1 -o "$work/r.png" < "$bandpass" > "$work/out"
grep -qx 'f0 = √(F1·F2) = 9987.492 Hz, dalla banda.' "$work/out" && passed=$((passed + 1)) ||
  fail "risposta with a band in Hz: $(cat "$work/out")"
refused risposta --arresto 8500 --attenuazione 30 --tabella
refused circuito --arresto 8500 --attenuazione 30
# A normalised mask stays one.
"$manualetto" risposta --banda 0.9512492 1.0512492 --ripple 1 -o "$work/r.png" < "$bandpass" > "$work/out"
if grep -q 'f0 =' "$work/out" || ! grep -q '^La maschera è rispettata' "$work/out"; then
  fail "risposta with a normalised band: $(cat "$work/out")"
else
  passed=$((passed + 1))
fi
# circuito --verifica: 1 when the circuit misses the mask (a ripple the
# E12 values cannot hold), 0 when it meets it.
"$manualetto" circuito --f0 10000 --banda 9512.492 10512.492 --ripple 1.001 --serie E12 --verifica < "$bandpass" > "$work/out"
status=$?
if [ "$status" -ne 1 ] || ! grep -q '^Il circuito NON rispetta la maschera:$' "$work/out"; then
  fail "circuito --verifica E12: stato $status, $(grep -A1 'Il circuito' "$work/out")"
else
  passed=$((passed + 1))
fi
"$manualetto" circuito --f0 10000 --banda 9600 10400 --ripple 2 --verifica < "$bandpass" > "$work/out"
status=$?
[ "$status" -eq 0 ] && grep -q '^Il circuito rispetta la maschera:$' "$work/out" && passed=$((passed + 1)) ||
  fail "circuito --verifica met: stato $status, $(grep -A1 'Il circuito' "$work/out")"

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
printf '%b' "$design" > "$work/design"
accepted_input() {
  "$manualetto" "$@" <"$work/design" >"$work/out" 2>"$work/err"
  status=$?
  if [ "$status" -ne 0 ] || [ -s "$work/err" ] || [ ! -s "$work/out" ]; then
    fail "$* -> stato $status, stderr: $(head -c 200 "$work/err")"
    return
  fi
  passed=$((passed + 1))
}
accepted_input risposta --tabella
accepted_input risposta --tabella --punti 2 --da 0.5 --a 2
accepted_input risposta --tabella --f0 1000 --da 500 --a 2000
accepted_input risposta --tabella --progetto 1
accepted_input risposta --tempo --tabella
accepted_input risposta --tempo -o "$work/tempo.svg"
# --tempo --tabella: N rows from 0 to --durata, in seconds with --f0.
"$manualetto" risposta --tempo --tabella --f0 1000 --durata 0.01 --punti 11 <"$work/design" >"$work/out"
if [ "$(head -n 1 "$work/out")" = "$(printf 't\tgradino\tseno_f0')" ] && [ "$(wc -l <"$work/out")" -eq 12 ] &&
   [ "$(tail -n 1 "$work/out" | cut -f 1)" = 0.01 ] && [ "$(sed -n 2p "$work/out")" = "$(printf '0\t0\t0')" ]; then
  passed=$((passed + 1))
else
  fail "risposta --tempo --tabella --durata 0.01 --punti 11: $(head -c 300 "$work/out")"
fi
accepted_input risposta --tabella --f0 0.1 --da 0.01 --a 1
accepted_input risposta --tabella --f0 1e6 --da 1e4 --a 1e8

# Pictures: the file named, or the default in the current folder; one that
# cannot be written is status 1 and leaves nothing behind.
(cd "$work" && "$manualetto" risposta < design > /dev/null 2>&1 && [ -s risposta.png ]) ||
  fail "risposta senza -o non scrive risposta.png"
(cd "$work" && "$manualetto" risposta --tempo < design 2>&1 | grep -q "^Assestamento dell'inviluppo entro l'1 %: t = " &&
  [ -s tempo.png ]) || fail "risposta --tempo senza -o non scrive la pagina e tempo.png"
(cd "$work" && "$manualetto" nomogramma bessel --poli 3 > /dev/null 2>&1 && [ -s nomogramma.png ]) ||
  fail "nomogramma senza -o non scrive nomogramma.png"
for format in png svg pdf; do
  rm -f "$work/figura.$format"
  if ! "$manualetto" risposta -o "$work/figura.$format" < "$work/design" > "$work/out" 2>&1 ||
     [ ! -s "$work/figura.$format" ] || [ -s "$work/out" ]; then
    fail "risposta -o figura.$format: $(head -c 200 "$work/out")"
  else
    passed=$((passed + 1))
  fi
done
"$manualetto" risposta -o "$work/nessuna/cartella.png" < "$work/design" >"$work/out" 2>"$work/err"
status=$?
if [ "$status" -ne 1 ] || [ -e "$work/nessuna" ] || ! grep -q '^manualetto: ' "$work/err"; then
  fail "risposta -o in una cartella che non c'è: stato $status, $(cat "$work/err")"
else
  passed=$((passed + 1))
fi
ls "$work" | grep -q '\.tmp\|~' && fail "un file temporaneo è rimasto: $(ls "$work")"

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
