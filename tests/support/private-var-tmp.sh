#!/bin/sh
# Runs a command with a folder of its own in place of /var/tmp, in a mount namespace of its own.
# JUCE keeps the single-instance lock of an application in /var/tmp (juceAppLock_<name>), one
# file for the whole machine; the tests that start the application run it this way, so that two
# test runs on one machine never take each other's instance for their own. Processes started
# with the same folder share the lock, as two starts of the application do.
# Usage: private-var-tmp.sh FOLDER COMMAND [ARGUMENT...]
set -eu

if [ "$(id -u)" -eq 0 ]; then
    exec unshare --mount sh -c 'mount --bind "$1" /var/tmp && shift && exec "$@"' sh "$@"
fi
exec unshare --map-root-user --mount sh -c 'mount --bind "$1" /var/tmp && shift && exec "$@"' sh "$@"
