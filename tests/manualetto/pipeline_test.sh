#!/bin/sh
# pipeline_test.sh MANUALETTO PASSABANDA -- manualetto's scripts run whole
# designs in passabanda, and its Chebyshev tables match passabanda's own.
manualetto=$1
passabanda=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
continueQuestion='Se vuoi continuare premi s, se no altro? '

fail() {
  echo "FALLITO: $*"
  failed=$((failed + 1))
}

count() {  # count PATTERN FILE: lines that begin with PATTERN
  grep -c "^$1" "$2"
}

# ---------------------------------------------------------------- scripts

# design RUNS CELLS BANDPASS ARGS...: the script of ARGS piped into
# passabanda ends normally after RUNS runs, with CELLS prototype cells and
# BANDPASS band-pass lines, and passabanda echoes every cell line of the
# table exactly as manualetto printed it.
design() {
  runs=$1 cells=$2 bandpass=$3
  shift 3
  label="$*"
  "$manualetto" "$@" >"$work/script" || { fail "$label: manualetto"; return; }
  timeout 20 "$passabanda" <"$work/script" >"$work/raw" 2>&1
  status=$?
  tr -d '\r' <"$work/raw" >"$work/out"
  if [ "$status" -ne 0 ]; then fail "$label: passabanda stato $status"; return; fi
  if [ "$(count 'Dati del passabasso prototipo$' "$work/out")" -ne "$cells" ]; then
    fail "$label: $(count 'Dati del passabasso prototipo$' "$work/out") celle invece di $cells"
    return
  fi
  if [ "$(count 'I corrispondenti del passa banda sono:' "$work/out")" -ne "$bandpass" ]; then
    fail "$label: righe del passabanda $(count 'I corrispondenti' "$work/out") invece di $bandpass"
    return
  fi
  if [ "$(grep -c "^$continueQuestion" "$work/out")" -ne "$runs" ] ||
     [ "$(tail -n 1 "$work/out")" != "${continueQuestion}n" ]; then
    fail "$label: non finisce con la domanda per continuare: $(tail -n 1 "$work/out")"
    return
  fi
  # The table's cell lines and the ones passabanda shows after each
  # "Dati del passabasso prototipo" are the same text.
  table=$(echo "$label" | sed 's/ --qbp [^ ]* --copione//')
  # shellcheck disable=SC2086
  "$manualetto" $table | grep '^Ωn=' >"$work/table"
  grep -A1 '^Dati del passabasso prototipo$' "$work/out" | grep '^Ωn=' >"$work/shown"
  if ! cmp -s "$work/table" "$work/shown"; then
    fail "$label: celle mostrate da passabanda diverse dalla tabella"
    diff "$work/table" "$work/shown" | head -n 6
    return
  fi
  passed=$((passed + 1))
}

#      runs cells bandpass
design 1    2     4        butterworth 4 --qbp 10 --copione
design 1    3     5        butterworth 5 --qbp 10 --copione
design 1    1     1        butterworth 1 --qbp 3 --copione
design 1    3     5        bessel 5 --norm 3db --qbp 5 --copione
design 1    10    20       bessel 20 --norm fase --qbp 20 --copione
design 1    4     7        chebisheff 7 --ripple 0.5 --qbp 8 --copione
# Elliptic: the zeros in a second run of the same session.
design 2    4     8        ellittico 4 --ripple 1 --attenuazione 40 --qbp 10 --copione
design 2    5     9        ellittico 5 --ripple 0.5 --attenuazione 60 --qbp 10 --copione
design 1    1     1        ellittico 1 --ripple 1 --attenuazione 40 --qbp 10 --copione

# Scripts at the edges of single precision: a script that manualetto
# writes runs to its end in passabanda, without an error report; those
# that would make passabanda overflow or divide by zero are refused.
edge() {  # edge refused|written|either ARGS...
  expected=$1
  shift
  "$manualetto" "$@" >"$work/script" 2>"$work/err"
  status=$?
  if [ "$status" -eq 2 ]; then
    if [ "$expected" = written ]; then fail "$*: rifiutato: $(cat "$work/err")"; else passed=$((passed + 1)); fi
    return
  fi
  if [ "$status" -ne 0 ] || [ "$expected" = refused ]; then fail "$*: stato $status, atteso il rifiuto"; return; fi
  timeout 20 "$passabanda" <"$work/script" 2>&1 | tr -d '\r' >"$work/out"
  if grep -q ' of module PASSABND at address ' "$work/out" || [ "$(tail -n 1 "$work/out")" != "${continueQuestion}n" ]; then
    fail "$*: passabanda si ferma: $(grep ' of module ' "$work/out" | head -n 1)"
  else
    passed=$((passed + 1))
  fi
}
edge refused butterworth 4 --qbp 1e-30 --copione
edge refused butterworth 4 --qbp 1e-7 --copione
edge refused ellittico 4 --ripple 1 --attenuazione 40 --qbp 1e-6 --copione
edge refused specifiche --banda 900 1100 --ripple 800 --attenuazione 900 --arresto 2000 --risposta chebisheff --copione
edge refused specifiche --banda 0.01 1e8 --ripple 1 --attenuazione 40 --arresto 1e-2 --risposta butterworth --copione
for qbp in 1e-5 1e-4 1e-3 3e-3 0.01 0.1 1e6 1e30; do
  edge either butterworth 4 --qbp "$qbp" --copione
  edge either bessel 5 --qbp "$qbp" --copione
  edge either ellittico 4 --ripple 1 --attenuazione 40 --qbp "$qbp" --copione
done
edge written butterworth 4 --qbp 0.01 --copione
edge written butterworth 4 --qbp 1e30 --copione
edge written specifiche --banda 0.01 0.02 --ripple 1 --attenuazione 40 --arresto 0.04 --risposta chebisheff --copione
edge written specifiche --banda 9.9e7 1e8 --ripple 1 --attenuazione 40 --arresto 9.7e7 --risposta ellittico --copione

# ---------------------------------------------------------------- Chebyshev

# passabanda's Chebyshev path and manualetto's table give the same cells,
# within one unit of the seventh digit (both print seven digits) plus
# 6e-7 relative (passabanda rounds each of its steps to single precision,
# which at n = 20 moves Ωn by up to about 3.5e-7).
for ripple in 0.1 0.5 1 3; do
  for n in 1 2 3 4 5 8 9 13 16 20; do
    cells=$(((n + 1) / 2))
    waits=$((cells / 4))
    {
      printf 's\n%s\n%s\n0\n' "$n" "$ripple"
      i=0
      while [ "$i" -lt "$waits" ]; do printf '\n'; i=$((i + 1)); done
      printf 'n\n'
    } >"$work/input"
    timeout 20 "$passabanda" <"$work/input" 2>&1 | tr -d '\r' | grep '^Ωn=' >"$work/shown"
    "$manualetto" chebisheff "$n" --ripple "$ripple" | grep '^Ωn=' >"$work/table"
    if paste "$work/table" "$work/shown" | awk -v want="$cells" '
        function tolerance(v) { v = v < 0 ? -v : v; return 6e-7 * v + 10 ^ (int(log(v) / log(10) + 100) - 100 - 6) }
        function off(a, b) { d = a - b; d = d < 0 ? -d : d; return d > tolerance(b) }
        {
          n++
          split($0, f, "\t")
          gsub(/Ωn=|Qn=/, " ", f[1]); gsub(/Ωn=|Qn=/, " ", f[2])
          split(f[1], t, " "); split(f[2], s, " ")
          if (off(t[1], s[1]) || off(t[2], s[2])) { print "cella " n ": " f[1] " / " f[2]; bad = 1 }
        }
        END { exit (bad || n != want) }'; then
      passed=$((passed + 1))
    else
      fail "chebisheff $n r=$ripple: tabella diversa da passabanda"
    fi
  done
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
