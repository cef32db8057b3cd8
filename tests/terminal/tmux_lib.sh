# What the terminal tests share, sourced by each: a private tmux server and a work directory
# (both gone when the test ends), and reading and typing into the pane of `session`.
#   tmux_start NAME        socket vardek-NAME-PID, $work, the cleanup trap
#   capture [OPTIONS]      the pane's text (capture-pane OPTIONS, e.g. -e for attributes)
#   wait_for TEXT [gone]   polls until TEXT is on the pane (or is not), at most $wait_seconds
#   keys KEYS...           send-keys to the pane
#   fail MESSAGE           the message and the last screen, then exit 1

# The program in the panes is the sanitizer build: ended by the hang-up of a closing pane, its
# leak check at exit can hang on the vanished terminal and spin; the panes run without it.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

session=""
wait_seconds=10

cleanup() {
    tmux -L "$socket" kill-server >/dev/null 2>&1
    rm -rf "$work"
}

tmux_start() {
    socket=vardek-$1-$$
    work=$(mktemp -d)
    trap cleanup EXIT
}

capture() { tmux -L "$socket" capture-pane -p "$@" -t "$session"; }

fail() {
    echo "FAIL ($session): $1"
    echo "--- last screen ---"
    capture
    echo "-------------------"
    exit 1
}

wait_for() {
    local text=$1 want=${2:-shown}
    local deadline=$(($(date +%s) + wait_seconds))
    while :; do
        if capture | grep -qF -- "$text"; then
            [ "$want" = shown ] && return 0
        else
            [ "$want" = gone ] && return 0
        fi
        [ "$(date +%s)" -ge "$deadline" ] && fail "timed out waiting for '$text' ($want)"
        sleep 0.05
    done
}

keys() { tmux -L "$socket" send-keys -t "$session" "$@"; }
