#!/usr/bin/env bash
# Makes the SQLite amalgamation the web build compiles in: Debian's sqlite3
# source package (the same 3.40.1 the desktop build links), fetched with apt
# through a source list of our own under build/ (the system's apt settings are
# left alone), unpacked with its Debian patches, and sqlite3.c/sqlite3.h
# generated from it with the options of cmake/web_sqlite_options.txt (the
# parser generator and the keyword table take them too). Nothing of it enters
# the repository. It is made again when the options change.
#   scripts/sqlite-source.sh   -> build/third_party/sqlite/sqlite3.{c,h} and options
set -euo pipefail
cd "$(dirname "$0")/.."
out=build/third_party/sqlite
options=$(grep -v '^#' cmake/web_sqlite_options.txt | sed '/^$/d')
[ -f "$out/sqlite3.c" ] && [ -f "$out/sqlite3.h" ] && [ "$(cat "$out/options" 2>/dev/null)" = "$options" ] && exit 0
rm -f "$out/options"

work=$(pwd)/build/third_party/sqlite-work
rm -rf "$work"
mkdir -p "$work/lists/partial" "$out"
echo "deb-src http://deb.debian.org/debian bookworm main" >"$work/sources.list"
apt_opts=(-o "Dir::Etc::SourceList=$work/sources.list" -o Dir::Etc::SourceParts=/dev/null
          -o "Dir::State::Lists=$work/lists" -o "Dir::Cache=$work/cache" -o APT::Sandbox::User=root)
mkdir -p "$work/cache/archives/partial"
apt-get "${apt_opts[@]}" update -qq
(cd "$work" && apt-get "${apt_opts[@]}" source -qq --download-only sqlite3=3.40.1-2+deb12u2 ||
               apt-get "${apt_opts[@]}" source -qq --download-only sqlite3)
dsc=$(ls "$work"/sqlite3_3.40.1*.dsc | head -n1)
# apt has checked the files against the signed index; the maintainer key is not at hand here.
dpkg-source -q --no-check -x "$dsc" "$work/src" >/dev/null
mkdir -p "$work/amalgamation"
(cd "$work/amalgamation" && "$work/src/configure" --disable-tcl --disable-threadsafe >/dev/null && make -s sqlite3.c OPTS="$(sed 's/^/-D/' <<<"$options" | tr '\n' ' ')" >/dev/null)
cp "$work/amalgamation/sqlite3.c" "$work/amalgamation/sqlite3.h" "$out/"
# Written last: what the build checks the amalgamation against.
printf '%s\n' "$options" >"$out/options"
rm -rf "$work"
echo "SQLite $(sed -n 's/^#define SQLITE_VERSION *"\(.*\)"/\1/p' "$out/sqlite3.h") amalgamation in $out"
