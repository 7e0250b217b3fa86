#!/bin/bash
# Starts the built hub under X with a temporary HOME, waits for its window,
# checks the hub's registry row, takes a screenshot and closes the window
# through its title bar. Every wait is bounded, so the test cannot hang.
#   hub_window_test.sh <Zentro executable> <screenshot file>
set -u

executable=$1
screenshot=$2

# Without a display, run the whole test inside a private X server.
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

work=$(mktemp -d /tmp/zentro-window-XXXXXX)
app=""
cleanup()
{
    if [ -n "$app" ] && kill -0 "$app" 2>/dev/null; then
        kill -KILL "$app" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT

fail()
{
    echo "FAIL: $*" >&2
    [ -f "$work/app.log" ] && sed 's/^/  app: /' "$work/app.log" >&2
    exit 1
}

# Waits up to $1 seconds for the command that follows to succeed.
wait_for()
{
    local seconds=$1
    shift
    for _ in $(seq $((seconds * 10))); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config"
registry="$XDG_CONFIG_HOME/Veldra/registry.json"
mkdir -p "$XDG_CONFIG_HOME/Veldra" "$HOME/.vst3/Veldra/TAMBLE.vst3"

# A registry where the hub's row names an old location, after another product's row.
corvane='{"id": "corvane", "name": "CORVANE", "installedVersion": "0.9.2", "vst3Path": "/nowhere/CORVANE.so", "standalonePath": "", "lastSeen": "2026-03-07"}'
printf '{"version": 1, "plugins": [%s, {"id": "zentro", "name": "Zentro", "installedVersion": "0.9.0", "vst3Path": "/moved/away/Zentro", "standalonePath": "", "lastSeen": "2026-03-07"}]}' \
    "$corvane" > "$registry"

# Started by name through PATH from another folder, as a user would start an
# installed program: the row must still name the real executable.
program_folder=$(dirname "$(realpath "$executable")")
(cd "$work" && PATH="$program_folder:$PATH" exec timeout 90 "$(basename "$executable")") > "$work/app.log" 2>&1 &
app=$!

# Searched again and again rather than with --sync: a search can fail outright
# when other programs' windows come and go on the same display meanwhile.
window=""
for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --name '^Zentro$' 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    kill -0 "$app" 2>/dev/null || fail "Zentro exited before showing its window"
    sleep 0.1
done
[ -n "$window" ] || fail "no window titled Zentro appeared"

geometry=$(xwininfo -id "$window")
width=$(sed -n 's/^ *Width: *//p' <<< "$geometry")
height=$(sed -n 's/^ *Height: *//p' <<< "$geometry")
[ "$width" -ge 1110 ] && [ "$height" -ge 680 ] || fail "window is ${width}x${height}, smaller than the hub's 1110x680"

path=$(realpath "$executable")
expected="{\"version\": 1, \"plugins\": [$corvane, {\"id\": \"zentro\", \"name\": \"Zentro\", \"installedVersion\": \"1.0.0\", \"vst3Path\": \"$path\", \"standalonePath\": \"\", \"lastSeen\": \"$(date +%F)\"}]}"
registry_matches() { [ "$(cat "$registry")" = "$expected" ]; }
registry_matches || fail "registry is $(cat "$registry"), expected $expected"

# The window paints on its first message loop turns; the screenshot waits for them.
sleep 1
import -window root "$screenshot" || fail "no screenshot"
echo "screenshot: $screenshot"

# The close button sits at the right end of the 26-pixel title bar.
xdotool mousemove --window "$window" $((width - 17)) 13 click 1
wait_for 15 bash -c "! kill -0 $app 2>/dev/null" || fail "the window did not close from its close button"
wait "$app"
status=$?
app=""
[ "$status" -eq 0 ] || fail "Zentro exited with status $status"

[ -f "$XDG_CONFIG_HOME/Zentro/Zentro.settings" ] || fail "no settings file in the user data folder"
registry_matches || fail "registry changed at exit: $(cat "$registry")"
echo "PASS"
