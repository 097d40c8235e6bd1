#!/usr/bin/env bash
# Runs a command inside a private D-Bus session with an unlocked gnome-keyring (the Secret Service)
# and, when no display is set, a virtual X display, so that tests meet the real platform services.
set -euo pipefail

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_DATA_HOME="$home/data"
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME"
chmod 700 "$XDG_RUNTIME_DIR"

inner='printf %s test | gnome-keyring-daemon --unlock --components=secrets >/dev/null
until [ "$(dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets | tr -d " ")" = booleantrue ]; do
    sleep 0.005
done
exec "$@"'

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x900x24" dbus-run-session -- sh -c "$inner" sh "$@"
fi
exec dbus-run-session -- sh -c "$inner" sh "$@"
