#!/bin/sh
# input_limits_test.sh MANUALETTO PASSABANDA limits|cuts -- transcripts
# that are too big, cut short or impossible (limits): status 2 in bounded
# time and memory, one message line on standard error (within 80 columns
# when it quotes a line of the input), nothing on standard output; and
# transcripts cut at every few bytes (cuts): each cut gives either a design
# of the whole transcript or status 2.
manualetto=$1
passabanda=$2
part=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0

fail() {
  echo "FALLITO: $*"
  failed=$((failed + 1))
}

# The memory a run may take: 1 GB of address space, or, for a build whose
# sanitizer reserves more than that from the start, 1 GB resident.
if (ulimit -v 1000000 && "$manualetto" --version) >/dev/null 2>&1; then
  address_limit=1000000
else
  address_limit=unlimited
fi
limited() {  # limited ARGS...: manualetto within 30 s and that memory
  if [ -x /usr/bin/time ]; then
    (ulimit -v "$address_limit" && timeout 30 /usr/bin/time -f %M -o "$work/rss" "$manualetto" "$@")
  else
    echo 0 >"$work/rss"
    (ulimit -v "$address_limit" && timeout 30 "$manualetto" "$@")
  fi
}

# bounded [-80] INPUT ARGS...: manualetto within 30 s and 1 GB, on INPUT:
# status 2, no output, one line on stderr (with -80, of at most 80
# columns).
bounded() {
  narrow=0
  if [ "$1" = -80 ]; then narrow=1; shift; fi
  input=$1
  shift
  limited "$@" <"$input" >"$work/out" 2>"$work/err"
  status=$?
  if [ "$(tail -n 1 "$work/rss")" -gt 1000000 ]; then fail "$* < $input: $(tail -n 1 "$work/rss") kB"; return; fi
  if [ "$status" -ne 2 ]; then fail "$* < $input: stato $status, $(head -c 200 "$work/err")"; return; fi
  if [ -s "$work/out" ]; then fail "$* < $input: stdout non vuoto"; return; fi
  if [ "$(wc -l <"$work/err")" -ne 1 ] || ! grep -q '^manualetto: ' "$work/err"; then
    fail "$* < $input: messaggio di $(wc -l <"$work/err") righe: $(head -c 200 "$work/err")"
    return
  fi
  columns=$(($(LC_ALL=C.UTF-8 wc -m <"$work/err") - 1))
  if [ "$narrow" -eq 1 ] && [ "$columns" -gt 80 ]; then fail "$* < $input: messaggio di $columns colonne"; return; fi
  passed=$((passed + 1))
}

design="$here/transcripts/chebyshev_n4_bandpass.txt"
if [ "$part" = limits ]; then

# ---------------------------------------------------------------- size

# An endless input, and one byte over the limit of 16 MiB after a design.
bounded -80 /dev/zero risposta --tabella
bounded -80 /dev/zero circuito --f0 1000
size=$(wc -c <"$design")
{ head -c $((16777216 - size)) /dev/zero | tr '\0' '\n'; cat "$design"; } >"$work/limit"
limited risposta --tabella --punti 3 <"$work/limit" >"$work/out" 2>"$work/err"
if [ $? -ne 0 ] || [ "$(wc -l <"$work/out")" -ne 4 ]; then
  fail "16 MiB con un progetto alla fine: $(head -c 200 "$work/err")"
else
  passed=$((passed + 1))
fi
{ printf '\n'; cat "$work/limit"; } >"$work/over"
bounded -80 "$work/over" risposta --tabella

# A run of 100000 cells, beyond the 1000 of a run.
awk 'BEGIN {
  printf "Se volete il Chebisheff premete s altrimenti altro? n\r\n"
  printf "Quanti poli ha il filtro passabasso prototipo: poli=? 200000\r\nQual\047\303\250 il QBP totale del passabanda =? 10\r\n"
  for (i = 0; i < 100000; i++) {
    printf "\316\251n= 1         Qn= .7071068 \r\n"
    printf "I corrispondenti del passa banda sono:fcn= 1.036003     Qn= 14.15096 \r\n"
    printf "I corrispondenti del passa banda sono:fcn= .9652482     Qn= 14.15098 \r\n"
  }
  printf "Se vuoi continuare premi s, se no altro? n\r\n"
}' >"$work/cells"
bounded -80 "$work/cells" risposta -o "$work/risposta.png"
[ -e "$work/risposta.png" ] && fail "100000 celle: la figura è stata scritta"

# A bad cell line of 10 MB is quoted within one screen line.
{
  sed -n '1,/^Ωn= .9932296/p' "$design" | sed '$d'
  printf 'Ωn= .99'
  head -c 10000000 /dev/zero | tr '\0' 'x'
  printf '  Qn= 3.559044 \r\n'
} >"$work/long"
bounded -80 "$work/long" risposta --tabella

# ---------------------------------------------------------------- impossible

for name in manual_omega_zero manual_negative_q zeros_other_qbp; do
  bounded "$here/transcripts/$name.txt" risposta --tabella
  grep -q '^manualetto: riga [0-9]*: ' "$work/err" || fail "$name: il messaggio non nomina la riga: $(cat "$work/err")"
done

# ---------------------------------------------------------------- cut short

# passabanda's own output cut at its wait: the design is named as cut.
printf 's\n8\n1\n3\n' | "$passabanda" >"$work/wait" 2>&1
bounded "$work/wait" circuito --f0 10000
grep -q 'progetto 1 (Chebisheff n=8, r=1 dB, QBP=3) è troncato' "$work/err" ||
  fail "s 8 1 3 interrotto: $(cat "$work/err")"

fi
# cuts FILE STEP ARGS...: FILE cut after every STEP-th byte; each cut is
# status 2, or status 0 with the output of one of the whole's designs.
cuts() {
  file=$1 step=$2
  shift 2
  designs=0
  while "$manualetto" "$@" --progetto $((designs + 1)) <"$file" >"$work/whole.$((designs + 1))" 2>/dev/null; do
    designs=$((designs + 1))
  done
  [ "$designs" -gt 0 ] || { fail "$file: nessun progetto intero"; return; }
  size=$(wc -c <"$file")
  end=0 bad=0 exits=0
  while [ "$end" -lt "$size" ]; do
    head -c "$end" "$file" >"$work/cut"
    if "$manualetto" "$@" <"$work/cut" >"$work/out" 2>/dev/null; then
      exits=$((exits + 1))
      same=0 k=1
      while [ "$k" -le "$designs" ]; do
        cmp -s "$work/out" "$work/whole.$k" && same=1
        k=$((k + 1))
      done
      [ "$same" -eq 1 ] || { bad=$((bad + 1)); [ "$bad" -eq 1 ] && echo "  $file tagliato a $end byte: un altro progetto"; }
    fi
    end=$((end + step))
  done
  if [ "$bad" -ne 0 ]; then fail "$file: $bad tagli danno un progetto diverso"; else passed=$((passed + 1)); fi
}
if [ "$part" = cuts ]; then
  printf 's\n8\n1\n3\n\nn\n' | "$passabanda" >"$work/n8" 2>&1
  cuts "$work/n8" 7 circuito --f0 10000 --tabella
  cuts "$design" 7 risposta --tabella --punti 5
  cuts "$here/transcripts/elliptic_poles_then_zeros.txt" 41 risposta --tabella --punti 5
  cuts "$here/transcripts/zeros_pairing.txt" 61 risposta --tabella --punti 5
  cuts "$here/transcripts/mixed_run_after_poles.txt" 41 risposta --tabella --punti 5
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
