#!/usr/bin/env bash
# Tries the Debian package as a machine and a user meet it: installs it with
# apt, runs `moltrax` from PATH as a normal user with a new home, checks the
# desktop entries and the package (lintian), removes it and checks that every
# file it installed is gone and the user's settings are kept.
#
# It changes the machine it runs on (root installs and removes the package),
# so it is meant for a throwaway machine: CI runs it after the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" -eq 0 ] || { echo "$0: run as root on a throwaway machine" >&2; exit 2; }

fail() { echo "package test: $*" >&2; exit 1; }

deb=$(scripts/package.sh | tail -1)
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends lintian desktop-file-utils >/dev/null

echo "== lintian"
lintian --tag-display-limit 0 "$deb" | tee /tmp/lintian.txt || true
if grep -q '^E:' /tmp/lintian.txt; then fail "lintian reports errors"; fi

echo "== install"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null
files=$(dpkg -L moltrax)
command -v moltrax >/dev/null || fail "moltrax is not on PATH"
[ -x /usr/lib/moltrax/MLTRXAT.BIN ] || fail "the desktop bridge MLTRXAT.BIN is not installed"
dpkg-query -W -f='${Depends}' moltrax | grep -q 'libatspi2.0-0' || fail "the package does not depend on libatspi2.0-0"
dpkg-query -W -f='${Recommends}' moltrax | grep -q 'at-spi2-core' || fail "the package does not recommend at-spi2-core"
desktop-file-validate /usr/share/applications/moltrax.desktop /usr/share/moltrax/autostart/moltrax.desktop
page=/usr/share/man/man1/moltrax.1.gz
MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q "EXIT STATUS" || fail "the manual page does not render"
warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "the manual page renders with warnings: $warnings"

echo "== a user's runs"
home=$(mktemp -d)
chown nobody "$home"
runs=$(mktemp -d)
trap 'rm -rf "$home" "$runs"' EXIT
as_user() {
  su nobody -s /bin/sh -c "cd / && env -i HOME='$home' PATH=/usr/bin:/bin OS2_DISPLAY=headless moltrax $* </dev/null"
}
expect_status() {
  local want=$1; shift
  local got=0
  as_user "$@" >"$runs/out" 2>&1 || got=$?
  [ "$got" -eq "$want" ] || { cat "$runs/out"; fail "moltrax $* ended with $got, not $want"; }
}
expect_status 187 /Status /Batch
expect_status 0 /Load /Batch
expect_status 0 /Status /Batch
expect_status 0 /Unload /Batch
settings="$home/.config/os2/MOLTRAX.INI"
[ -f "$settings" ] || fail "the settings are not in $settings"

echo "== remove"
DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq moltrax >/dev/null
for f in $files; do
  [ -d "$f" ] && continue
  [ -e "$f" ] && fail "$f is left after the removal"
done
[ -f "$settings" ] || fail "the removal took the user's settings"
echo "package test: passed"
