# Helpers for the terminal tests: the built program runs in a tmux pane of
# 80x25 on a server of the test's own; the test types with send-keys and
# reads the screen with capture-pane, polling for the text it expects.
set -u

program=$1
command -v tmux >/dev/null 2>&1 || { echo "tmux is not installed"; exit 77; }

# Each start gets a server of its own: a server told to end may still hold
# its socket for a moment, and a new session asked of it would die with it.
socket_base="passabanda-$(basename "$0" .sh)-$$"
starts=0
socket="$socket_base-0"
work=$(mktemp -d)
T() { tmux -L "$socket" "$@"; }
# tmux leaves an ended server's socket behind; the test removes its own.
socket_dir="${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)"
cleanup() { T kill-server 2>/dev/null; rm -rf "$work"; rm -f "$socket_dir/$socket_base"-*; }
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  echo "--- screen:"
  screen
  exit 1
}

# Starts the program in a fresh pane. The shell around it records the
# terminal's modes before and after, and the exit status.
# start [VAR=value ...] [-- redirections]: the program's environment and the
# redirections of its standard streams. Its pid is kept in $work/pid.
# PRELUDE, when set, runs in the program's shell just before it (a ulimit).
start() {
  local env_prefix="" redirect=""
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do env_prefix="$env_prefix $1"; shift; done
  [ "${1:-}" = "--" ] && { shift; redirect="$*"; }
  T kill-server 2>/dev/null
  rm -f "$work/status" "$work/bytes" "$work/pid"
  # The shell stays for a Ctrl+C that reaches the whole process group (a
  # handler, not an ignore, which the program would inherit).
  cat > "$work/run.sh" <<SCRIPT
trap : INT
stty -g > "$work/stty.before"
sh -c '${PRELUDE:-:}; echo \$\$ > "$work/pid"; exec env $env_prefix "$program" $redirect'
echo "status=\$?" > "$work/status"
stty -g > "$work/stty.after"
echo "PROGRAM ENDED"
exec sleep 600
SCRIPT
  local tries=0
  while :; do
    starts=$((starts + 1))
    socket="$socket_base-$starts"
    T -f /dev/null new-session -d -s S -x "${WIDTH:-80}" -y 25 "sh $work/run.sh" && break
    tries=$((tries + 1))
    [ $tries -ge 3 ] && fail "tmux did not start a session"
    T kill-server 2>/dev/null
    rm -f "$work/status" "$work/bytes" "$work/pid"
  done
  T set-option -t S status off >/dev/null
  T pipe-pane -o -t S "cat >> $work/bytes"
}

# An interactive bash in a fresh pane, for what needs job control (stops,
# the background, fg); end_shell_session records its last status and modes
# and checks them as expect_end does.
shell_session() {
  T kill-server 2>/dev/null
  starts=$((starts + 1))
  socket="$socket_base-$starts"
  T -f /dev/null new-session -d -s S -x 80 -y 25 "env PS1='$ ' bash --norc --noprofile -i" ||
    fail "tmux did not start a session"
  T set-option -t S status off >/dev/null
  T pipe-pane -o -t S "cat >> $work/bytes"
  wait_for "$ "
}
end_shell_session() {
  wait_until "the shell prompt did not come back" '[ "$(last_row)" = "$" ]'
  type_text "echo status=\$? > $work/status; stty -g > $work/stty.after; echo PROGRAM ENDED"; keys Enter
  expect_end "${1:-0}"
}
# The modes of the pane's terminal, read from outside.
pane_stty_is() { [ "$(stty -g -F "$(T display -p -t S '#{pane_tty}')")" = "$1" ]; }
# The pid of the pane shell's child, the program started at its prompt.
child_pid() {
  local shell_pid
  shell_pid=$(T display -p -t S '#{pane_pid}')
  wait_until "the program's pid was not found" '[ -n "$(pgrep -P "$shell_pid" | head -n 1)" ]'
  pgrep -P "$shell_pid" | head -n 1
}

screen() { T capture-pane -p -t S; }
bytes() { cat "$work/bytes" 2>/dev/null; }

# The screen's rows lose their trailing blanks; so do the texts looked for.
trim() { local t=$1; printf '%s' "${t%"${t##*[! ]}"}"; }

# wait_until WHAT CONDITION: evaluates the shell condition every 0.05 s
# until it holds; after 10 s (or WAIT_SECONDS) the test fails, saying WHAT
# did not happen. Every wait of the tests is one of these.
wait_until() {
  local what=$1 condition=$2 tries=0
  until eval "$condition"; do
    tries=$((tries + 1))
    [ $tries -gt $((${WAIT_SECONDS:-10} * 20)) ] && fail "$what"
    sleep 0.05
  done
}

screen_shows() { screen | grep -qF -- "$(trim "$1")"; }
last_row() { screen | sed '/^$/d' | tail -n 1; }

# Waits until the screen shows the text (a fixed string).
wait_for() {
  local wanted=$1
  wait_until "the screen never showed: $wanted" 'screen_shows "$wanted"'
}

# Waits until the screen's last non-empty row is exactly the text.
wait_last_row() {
  local wanted
  wanted=$(trim "$1")
  wait_until "the last row never became: $wanted" '[ "$(last_row)" = "$wanted" ]'
}

keys() { T send-keys -t S "$@"; }

# answer PROMPT TEXT: waits for the question, types the answer and Enter.
answer() {
  wait_for "$1"
  type_text "$2"
  keys Enter
}
program_pid() {
  wait_until "the program's pid was not written" '[ -s "$work/pid" ]'
  cat "$work/pid"
}
type_text() { T send-keys -t S -l -- "$1"; }

# Waits for the program's end and checks its exit status and that the
# terminal's modes are what they were before it started.
expect_end() {
  local status=$1
  wait_for "PROGRAM ENDED"
  grep -qx "status=$status" "$work/status" || fail "exit $(cat "$work/status"), expected status=$status"
  cmp -s "$work/stty.before" "$work/stty.after" || fail "the terminal modes were not restored"
}

# The key wait at the end discards keys typed during its short pause, so the
# key (Enter, or the one named) is sent again until the wait is over: until
# the condition holds (by default, the screen shows the line the shell
# around the program writes).
press_key_until_end() {
  local ended=${1:-'screen_shows "PROGRAM ENDED"'} key=${2:-Enter}
  wait_for "Hit any key to return to system"
  wait_until "the key wait did not end" "keys $key; sleep 0.15; $ended"
}

bel_count() { bytes | tr -cd '\007' | wc -c; }
wait_beeps() {
  local wanted=$1
  wait_until "${2:-no beep}: $(bel_count) of $wanted beeps" '[ "$(bel_count)" -ge "$wanted" ]'
}
