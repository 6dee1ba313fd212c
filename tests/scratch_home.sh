#!/bin/sh
# Starts a test program in a home of its own, so that no test reads or writes
# the settings store, documents, caches or sound server of whoever runs it.
#
#   scratch_home.sh HOMES NAME PROGRAM [ARGUMENT...]
#
# The home is HOMES/NAME ($PAL_TEST_HOMES/NAME when that is set), emptied and
# made afresh at each start; it stays after the run for a look at what the
# test left. Every test has a name of its own, so tests running side by side
# never share a home. HOME and the XDG folders all point into it, the
# documents folder included (user-dirs.dirs), and the runtime folder is the
# user's alone, as a sound server or Qt wants it.
set -eu

home=${PAL_TEST_HOMES:-$1}/$2
shift 2

rm -rf "$home"
mkdir -p "$home/.config" "$home/.local/share" "$home/.local/state" "$home/.cache" "$home/Documents" \
    "$home/runtime"
chmod 700 "$home/runtime"
# shellcheck disable=SC2016 # $HOME is for the reader of the file
printf 'XDG_DOCUMENTS_DIR="$HOME/Documents"\n' >"$home/.config/user-dirs.dirs"

HOME=$home
XDG_CONFIG_HOME=$home/.config
XDG_DATA_HOME=$home/.local/share
XDG_STATE_HOME=$home/.local/state
XDG_CACHE_HOME=$home/.cache
XDG_RUNTIME_DIR=$home/runtime
export HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_STATE_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR
# A sound server or session bus named outright would still be the user's own.
unset PULSE_SERVER PULSE_COOKIE DBUS_SESSION_BUS_ADDRESS

exec "$@"
