#!/bin/bash
# output_files_test.sh MANUALETTO PASSABANDA -- the files that manualetto
# writes (-o, --netlist): whole or not at all, the old file untouched on any
# failure, no temporary left behind, devices and FIFOs written into and
# never replaced, links followed, modes kept, and the plotting library's
# own failures reported cleanly.
manualetto=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
passabanda=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0

fail() {
  echo "FALLITO: $*"
  failed=$((failed + 1))
}
ok() { passed=$((passed + 1)); }

printf 's\n4\n1\n10\nn\n' | "$passabanda" > "$work/design.txt"
manualetto_butterworth() { "$manualetto" butterworth 20 --qbp 30 --copione | "$passabanda"; }
manualetto_butterworth > "$work/big.txt"

# No temporary of ours in a folder.
no_leftovers() {
  if ls -A "$1" | grep -q '^\.manualetto-'; then fail "$2: un file temporaneo è rimasto in $1"; return 1; fi
  return 0
}

# A write that must fail: status 1, one message naming the file, nothing
# on stdout, the old file as it was, no temporary.
refused_write() {
  local label=$1 target=$2
  shift 2
  echo "vecchio" > "$target"
  "$@" > "$work/out" 2> "$work/err"
  local status=$?
  if [ "$status" -ne 1 ]; then fail "$label: stato $status invece di 1"; return; fi
  if [ -s "$work/out" ]; then fail "$label: stdout non vuoto"; return; fi
  if ! grep -q "^manualetto: impossibile scrivere «" "$work/err"; then fail "$label: messaggio $(cat "$work/err")"; return; fi
  if [ "$(cat "$target")" != "vecchio" ]; then fail "$label: il vecchio file è cambiato"; return; fi
  no_leftovers "$(dirname "$target")" "$label" && ok
}

# ---------------------------------------------------------------- the plotting library fails

mkdir -p "$work/nodrivers" "$work/brokendriver"
info=$(ls /usr/lib/*/plplot*/drivers*/cairo.driver_info 2>/dev/null | head -n 1)
[ -n "$info" ] && cp "$info" "$work/brokendriver/"
echo "non è una libreria" > "$work/brokendriver/cairo.so"
for case in "nodrivers:No device drivers found" "brokendriver:Unable to load driver" "missing:PLplot non ha il dispositivo"; do
  dir=${case%%:*} reason=${case#*:}
  refused_write "PLplot: $dir" "$work/figure.png" \
    env PLPLOT_DRV_DIR="$work/$dir" "$manualetto" risposta -o "$work/figure.png" < "$work/design.txt"
  grep -q "$reason" "$work/err" || fail "PLplot: $dir: la ragione non è «$reason»: $(cat "$work/err")"
done

# ---------------------------------------------------------------- cut short

# A file size limit with SIGXFSZ ignored: every write past it fails.
for ext in png svg pdf; do
  refused_write "limite di dimensione, .$ext" "$work/cut.$ext" \
    bash -c 'trap "" XFSZ; ulimit -f 10; exec "$0" risposta -o "$1" < "$2"' "$manualetto" "$work/cut.$ext" "$work/big.txt"
done
refused_write "limite di dimensione, netlist" "$work/cut.cir" \
  bash -c 'trap "" XFSZ; ulimit -f 2; exec "$0" circuito --f0 10000 --netlist "$1" < "$2"' "$manualetto" "$work/cut.cir" "$work/design.txt"

# Not a file that can be written.
mkdir -p "$work/folder.png"
"$manualetto" risposta -o "$work/folder.png" < "$work/design.txt" > /dev/null 2> "$work/err"
[ $? -eq 1 ] && [ -d "$work/folder.png" ] && ok || fail "una cartella come -o"
echo x > "$work/plain"
"$manualetto" circuito --f0 10000 --netlist "$work/plain/filtro.cir" < "$work/design.txt" > /dev/null 2> "$work/err"
[ $? -eq 1 ] && grep -q "non è una cartella" "$work/err" && ok || fail "un percorso attraverso un file: $(cat "$work/err")"

# ---------------------------------------------------------------- devices, FIFOs, links, modes

# A character device of our own (the same as /dev/null): written into, and
# still a device after.
if mknod "$work/null" c 1 3 2>/dev/null && mknod "$work/null.png" c 1 3 2>/dev/null; then
  "$manualetto" circuito --f0 10000 --netlist "$work/null" < "$work/design.txt" > /dev/null &&
    "$manualetto" risposta -o "$work/null.png" < "$work/design.txt" &&
    [ -c "$work/null" ] && [ -c "$work/null.png" ] && ok || fail "un dispositivo a caratteri non resta tale"
fi
# Standard output by its name (a link of our own, as /dev/stdout is, so that
# a writer that replaced it would not replace the system's): written through
# the descriptor, whatever it is, the deck before the page.
ln -s /proc/self/fd/1 "$work/stdout"
for sink in file pipe; do
  if [ $sink = file ]; then
    "$manualetto" circuito --f0 10000 --netlist "$work/stdout" < "$work/design.txt" > "$work/through-stdout"
  else
    "$manualetto" circuito --f0 10000 --netlist "$work/stdout" < "$work/design.txt" | cat > "$work/through-stdout"
  fi
  [ -L "$work/stdout" ] && [ "$(grep -n '^\.end' "$work/through-stdout" | head -n 1 | cut -d: -f1)" -lt "$(grep -n '^Chip:' "$work/through-stdout" | head -n 1 | cut -d: -f1)" ] &&
    ok || fail "--netlist su standard output ($sink)"
done

mkfifo "$work/fifo"
timeout 20 cat "$work/fifo" > "$work/from-fifo" &
reader=$!
"$manualetto" circuito --f0 10000 --netlist "$work/fifo" < "$work/design.txt" > /dev/null
status=$?
wait "$reader"
[ $status -eq 0 ] && [ -p "$work/fifo" ] && grep -q '^\.end' "$work/from-fifo" && ok || fail "una FIFO (stato $status)"

# A link: the file it names is replaced, the link stays.
echo vecchio > "$work/real.cir"
ln -s real.cir "$work/link.cir"
"$manualetto" circuito --f0 10000 --netlist "$work/link.cir" < "$work/design.txt" > /dev/null
[ -L "$work/link.cir" ] && grep -q '^\.end' "$work/real.cir" && ok || fail "un collegamento simbolico"
# A link to a file not there yet makes it.
ln -s new.png "$work/dangling.png"
"$manualetto" risposta -o "$work/dangling.png" < "$work/design.txt" &&
  [ -L "$work/dangling.png" ] && [ -s "$work/new.png" ] && ok || fail "un collegamento a un file nuovo"

# The mode of a file replaced stays.
echo vecchio > "$work/private.cir"
chmod 600 "$work/private.cir"
"$manualetto" circuito --f0 10000 --netlist "$work/private.cir" < "$work/design.txt" > /dev/null
[ "$(stat -c %a "$work/private.cir")" = 600 ] && ok || fail "il modo 600 è diventato $(stat -c %a "$work/private.cir")"

# A file planted under the name of an old temporary is never followed.
echo "da non toccare" > "$work/victim.txt"
ln -s victim.txt "$work/filtro.cir.parziale"
"$manualetto" circuito --f0 10000 --netlist "$work/filtro.cir" < "$work/design.txt" > /dev/null
[ "$(cat "$work/victim.txt")" = "da non toccare" ] && ok || fail "un collegamento piantato è stato seguito"

# ---------------------------------------------------------------- names, runs at once, signals

name=$(printf 'n%.0s' $(seq 1 250)).cir   # 254 characters, a legal name
"$manualetto" circuito --f0 10000 --netlist "$work/$name" < "$work/design.txt" > /dev/null &&
  grep -q '^\.end' "$work/$name" && ok || fail "un nome di 254 caratteri"

pids=()
for i in $(seq 1 60); do
  "$manualetto" circuito --f0 10000 --netlist "$work/shared.cir" < "$work/design.txt" > /dev/null 2>> "$work/parallel.err" &
  pids+=($!)
done
bad=0
for pid in "${pids[@]}"; do wait "$pid" || bad=$((bad + 1)); done
[ $bad -eq 0 ] && [ "$(tail -n 1 "$work/shared.cir")" = ".end" ] && no_leftovers "$work" "in parallelo" && ok ||
  fail "60 scritture insieme: $bad fallite, $(head -n 1 "$work/parallel.err")"

# SIGTERM while a figure is drawn: no temporary left, the old file whole.
mkdir -p "$work/term"
echo vecchio > "$work/term/big.png"
for delay in 0.01 0.03 0.05 0.08 0.12; do
  "$manualetto" risposta -o "$work/term/big.png" < "$work/big.txt" &
  pid=$!
  sleep "$delay"
  kill -TERM "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
done
sleep 0.2
no_leftovers "$work/term" "SIGTERM" && ok

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
