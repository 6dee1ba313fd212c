#!/usr/bin/env bash
# Runs tests once more as an ordinary user, the way an operator runs the
# program. The kernel lets root through what it refuses everyone else (a port
# held exclusively, another user's lock file), so a run as root alone passes
# with a port the program left held. Run as root, after a build:
#
#   tests/as_operator.sh BUILD [CTEST ARGUMENT...]     e.g. -L device -j 4
#
# The user is $OPERATOR (default pal-operator), made when missing, in the
# groups an operator is in: dialout for the serial ports, lp for the parallel
# port. The tests run through a copy of the build's ctest lists in a scratch
# folder the user owns (ctest writes its logs beside them, and the build tree
# is root's), and their scratch homes lie there too. CI is passed on as set.
# Lock files of pseudo-terminals whose process is gone are cleared first.
#
# The user's own home must come out of the run as it went in: a settings store
# with a port in it, where none is yet, is put there first; afterwards
# nothing in the home may be new, gone or written, and the store must be byte
# for byte what it was. Fails when a test fails or the home changed.
set -euo pipefail

[ "$(id -u)" = 0 ] || { echo "$0: run as root (it makes the user and runs the tests as that user)" >&2; exit 2; }
[ $# -ge 1 ] || { echo "usage: $0 BUILD [CTEST ARGUMENT...]" >&2; exit 2; }
build=$(realpath "$1")
shift
source_dir=$(realpath "$(dirname "$0")/..")
user=${OPERATOR:-pal-operator}

if ! id -u "$user" >/dev/null 2>&1; then
    useradd --create-home --groups dialout,lp "$user"
fi
as_user() { runuser -u "$user" -- "$@"; }
home=$(getent passwd "$user" | cut -d: -f6)
[ -d "$home" ] || { echo "$0: $user has no home folder $home" >&2; exit 2; }

scratch=$(mktemp -d /tmp/pallistor-operator.XXXXXX)
restore=()
# shellcheck disable=SC2317 # called by the trap
cleanup() {
    rm -rf "$scratch"
    local entry
    for entry in "${restore[@]}"; do
        chmod "${entry%%:*}" "${entry#*:}"
    done
}
trap cleanup EXIT

# The user must reach the build and source trees (a clone in root's home is
# closed to others): folders on the way that the user cannot pass get the
# others' search bit for the run, and their modes back at its end.
for tree in "$build" "$source_dir"; do
    dir=$tree
    while [ "$dir" != / ]; do
        if ! as_user test -x "$dir"; then
            restore+=("$(stat -c %a "$dir"):$dir")
            chmod o+x "$dir"
        fi
        dir=$(dirname "$dir")
    done
done
for file in "$build/tests/CTestTestfile.cmake" "$source_dir/data"; do
    as_user test -r "$file" || { echo "$0: $user cannot read $file" >&2; exit 2; }
done

# A pseudo-terminal's lock file that a root run left behind when its process
# died would refuse the user that terminal's number for good: in the sticky
# lock folder only its owner may remove it. Such files whose process is gone
# are cleared; no other lock file is touched.
for lock in /var/lock/LCK..pts_*; do
    [ -f "$lock" ] || continue
    # It may have gone since the look: its holder let it go.
    pid=$(head -n 1 "$lock" 2>/dev/null | tr -d ' ') || continue
    case $pid in '' | *[!0-9]*) continue ;; esac
    kill -0 "$pid" 2>/dev/null || rm -f "$lock"
done

(cd "$build" && find . -name CTestTestfile.cmake -exec cp --parents {} "$scratch/" \;)
mkdir "$scratch/homes"
chown -R "$user:" "$scratch"

store=$home/.config/Varnholt_Software.ini
if [ ! -e "$store" ]; then
    as_user mkdir -p "$home/.config"
    printf '[Ports]\nCOM1=/dev/ttyS0\n' | as_user tee "$store" >/dev/null
fi
cp -p "$store" "$scratch/store-before"
snapshot() { find "$home" -printf '%P %y %m %s %T@\n' | LC_ALL=C sort; }
snapshot >"$scratch/home-before"

environment=(PATH="$PATH" HOME="$home" PAL_TEST_HOMES="$scratch/homes")
[ -z "${CI+set}" ] || environment+=(CI="$CI")
status=0
as_user env "${environment[@]}" ctest --test-dir "$scratch" --output-on-failure "$@" || status=$?

if ! cmp -s "$scratch/store-before" "$store"; then
    echo "$0: the run changed $user's settings store $store" >&2
    status=1
fi
if ! snapshot | diff "$scratch/home-before" - >&2; then
    echo "$0: the run changed $user's home $home (above: < before, > after)" >&2
    status=1
fi
exit "$status"
