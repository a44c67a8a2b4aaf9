#!/bin/sh
# Installs the Debian packages that Cubewell needs, but only those that are
# missing, so a machine that has them all needs no network. Debian 12 and 13.
#
#   sh scripts/install_packages.sh play   what building and playing need
#   sh scripts/install_packages.sh test   that, and what the tests need on top
#
# With no argument it installs the test set. A word "a|b" takes the first of
# its names that the release has: package names change between releases.
set -eu

# The compiler and build tools, the libraries the game links, and the ones
# sdl12-compat opens at run time (libGL, a GLX implementation, Mesa's
# drivers), which no build step asks for; what the world table's server
# links: HTTP, SQLite, libpq (PostgreSQL's client), JSON and libcrypto's
# SHA-256; and libcurl (OpenSSL's flavour, as the server's TLS), with which
# the game reaches the server.
PLAY="cmake g++ make pkg-config
  libsdl1.2-compat-dev libsdl-mixer1.2-dev libgl-dev libglu1-mesa-dev libx11-dev
  libgl1 libglx-mesa0 libgl1-mesa-dri
  libmicrohttpd-dev libsqlite3-dev libpq-dev nlohmann-json3-dev libssl-dev
  libcurl4-openssl-dev"

# The test frameworks, clang and its fuzzing runtime, the headless X server
# and its tools, and the checkers the package tests run (lintian, the desktop
# entry, manual page and AppStream validators, hardening-check), and
# libfaketime, which holds the clock still for the screenshots of the docs;
# for the server, the sqlite3 shell, systemd-analyze for its unit, the
# browser that loads its page, strace, which sees it sync before it
# answers, and the two reverse proxies its docs configure, which a test runs
# in front of it; and PostgreSQL, whose initdb and pg_ctl make a throwaway
# database for the server's tests on PostgreSQL (no service of it is started).
TEST="libgtest-dev libbenchmark-dev clang libclang-rt-dev|libclang-rt-14-dev
  xvfb xauth xdotool x11-apps imagemagick python3 libfaketime
  dpkg-dev file lintian desktop-file-utils mandoc groff-base appstream
  hardening-check|devscripts
  sqlite3 systemd chromium strace nginx-light|nginx haproxy postgresql"

case ${1:-test} in
play) wanted=$PLAY ;;
test) wanted="$PLAY $TEST" ;;
*)
    echo "usage: sh scripts/install_packages.sh [play|test]" >&2
    exit 2
    ;;
esac

installed() {
    case $(dpkg-query -W -f='${Status}' "$1" 2>/dev/null || true) in
    *"install ok installed"*) return 0 ;;
    *) return 1 ;;
    esac
}

# A word is satisfied when any of its names is installed.
missing=""
for word in $wanted; do
    found=""
    for name in $(echo "$word" | tr '|' ' '); do
        installed "$name" && found=yes && break
    done
    [ -n "$found" ] || missing="$missing $word"
done

if [ -z "$missing" ]; then
    exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
        SUDO="sudo"
    else
        echo "Missing packages:$missing -- run this as root to install them." >&2
        exit 1
    fi
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q

# Only now does apt know what this release calls each package.
chosen=""
for word in $missing; do
    pick=""
    for name in $(echo "$word" | tr '|' ' '); do
        if [ -n "$(apt-cache show --no-all-versions "$name" 2>/dev/null)" ]; then
            pick=$name
            break
        fi
    done
    if [ -z "$pick" ]; then
        echo "None of $word is in this release's package lists." >&2
        exit 1
    fi
    chosen="$chosen $pick"
done

echo "Installing missing packages:$chosen"
# shellcheck disable=SC2086  # the list is meant to split into words
$SUDO apt-get install -y -q --no-install-recommends $chosen
