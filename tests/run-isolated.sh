#!/bin/sh
# Runs one test program with its own temporary HOME and XDG folders.
#
# Run as root (as CI is), the program loses every capability first: file
# permissions then bind it as they bind a writer, so the tests of a read-only
# folder, a snapshot that cannot be written or an unreadable document fail
# the way they do at a writer's desk instead of writing through.
set -u
root=$(mktemp -d "${TMPDIR:-/tmp}/folianter-test.XXXXXX") || exit 1
trap 'chmod -R u+rwX "$root" 2>/dev/null; rm -rf "$root"' EXIT INT TERM
mkdir -p "$root/home" "$root/config" "$root/data" "$root/cache" "$root/runtime" "$root/tmp"
chmod 700 "$root/runtime"
export HOME="$root/home"
export XDG_CONFIG_HOME="$root/config"
export XDG_DATA_HOME="$root/data"
export XDG_CACHE_HOME="$root/cache"
export XDG_RUNTIME_DIR="$root/runtime"
export TMPDIR="$root/tmp"
unset XDG_DATA_DIRS_USER XDG_CONFIG_DIRS_USER
if [ "$(id -u)" -eq 0 ]; then
    if ! command -v setpriv > /dev/null; then
        echo "run-isolated: setpriv (util-linux) is needed to run the tests as root" >&2
        exit 1
    fi
    setpriv --inh-caps=-all --ambient-caps=-all --bounding-set=-all -- "$@"
else
    "$@"
fi
