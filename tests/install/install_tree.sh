#!/bin/sh
# `cmake --install` into a temporary prefix: the tree (programs, artwork, launcher entry, icons at
# their sizes, AppStream metadata, man pages, example telva.conf, nothing else), the launcher entry and
# the metadata validated clean, the man page naming every setting that --help lists, and the installed
# program started against the installed demo service with its settings only in telva.conf files: a
# missing one is reported and nothing is sent; once complete, the intro opens.
#   install_tree.sh <build dir> <scratch dir> <app id>
set -eu
build=$1
scratch=$2
id=$3
rm -rf "$scratch"
mkdir -p "$scratch"
. "$(dirname "$0")/../e2e/xvfb_common.sh"
. "$(dirname "$0")/../e2e/app_session.sh"

prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 || fail "cmake --install failed"

# ---- the tree
for file in bin/telva bin/telva-demo-service share/telva/images.json share/telva/backlogin.png \
  share/telva/images/Fondo.png share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
  share/icons/hicolor/scalable/apps/telva.svg share/man/man1/telva.1.gz share/man/man1/telva-demo-service.1.gz \
  share/doc/telva/copyright etc/xdg/telva/telva.conf; do
  [ -f "$prefix/$file" ] || fail "not installed: $file"
done
for size in 48 128 256; do
  file -b "$prefix/share/icons/hicolor/${size}x$size/apps/telva.png" | grep -q "^PNG image data, $size x $size," ||
    fail "the ${size}px icon is not a $size x $size PNG"
done
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/telva.svg" || fail "the scalable icon is not SVG"
unexpected=$(cd "$prefix" && find . -type f | grep -v -E '^\./(bin/telva|bin/telva-demo-service|etc/xdg/telva/telva\.conf|share/(telva|applications|metainfo|icons/hicolor|man/man1|doc/telva)/.+)$' || true)
[ -z "$unexpected" ] || fail "installed outside the expected places: $unexpected"
[ ! -e "$prefix/share/telva/contact-sheet.png" ] || fail "the artwork's contact sheet was installed"
# The example sets nothing: no deployment setting ships with the app.
[ -z "$(grep -v -e '^#' -e '^$' "$prefix/etc/xdg/telva/telva.conf")" ] || fail "the example telva.conf sets a value"

# ---- launcher entry and metadata
desktop="$prefix/share/applications/$id.desktop"
desktop-file-validate "$desktop" >"$scratch/desktop-file-validate.txt" 2>&1 || fail "desktop-file-validate failed"
[ ! -s "$scratch/desktop-file-validate.txt" ] || fail "desktop-file-validate: $(cat "$scratch/desktop-file-validate.txt")"
grep -qx 'Exec=telva' "$desktop" && grep -qx 'Icon=telva' "$desktop" || fail "the entry does not start telva with its icon"
metainfo="$prefix/share/metainfo/$id.metainfo.xml"
appstreamcli validate --no-net --pedantic "$metainfo" >"$scratch/appstream.txt" 2>&1 ||
  fail "appstreamcli: $(cat "$scratch/appstream.txt")"
grep -q '<release version="3.1.31"' "$metainfo" || fail "no release 3.1.31 in the metadata"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "the metadata names another launcher"
grep -q '<screenshot type="default">' "$metainfo" || fail "no screenshot in the metadata"

# ---- command line and man page
[ "$("$prefix/bin/telva" --version)" = "telva 3.1.31" ] || fail "telva --version printed something else"
"$prefix/bin/telva" --help >"$scratch/help.txt"
settings=$(sed -n 's/^  \(TELVA_[A-Z_]*\) (.*/\1/p' "$scratch/help.txt")
[ "$(echo "$settings" | wc -l)" -eq 7 ] || fail "--help lists $(echo "$settings" | wc -l) settings: $settings"
zcat "$prefix/share/man/man1/telva.1.gz" >"$scratch/telva.1"
for setting in $settings; do
  grep -q "^\.BR $setting " "$scratch/telva.1" || fail "the man page does not list $setting"
done
man --warnings -l "$scratch/telva.1" >/dev/null 2>"$scratch/man-warnings.txt"
[ ! -s "$scratch/man-warnings.txt" ] || fail "man: $(cat "$scratch/man-warnings.txt")"

# ---- the installed app, settings only from telva.conf
service_pid=
app_pid=
trap 'kill $service_pid $app_pid 2>/dev/null || true' EXIT
start_service "$prefix/bin/telva-demo-service"
mkdir -p "$scratch/xdg/telva" "$scratch/config/telva" "$scratch/run" "$scratch/tmp"
chmod 700 "$scratch/run"
cat >"$scratch/xdg/telva/telva.conf" <<CONF
# the institution's
TELVA_STATUS_URL=http://127.0.0.1:$port
TELVA_PROJECT_URL=http://127.0.0.1:$port/demo/services
TELVA_MAX_REPLY_MB=8
CONF
echo "TELVA_DATA_DIR=$scratch/documents" >"$scratch/config/telva/telva.conf"

start_installed() {
  log="$scratch/telva-$1.log"
  env -u TELVA_STATUS_URL -u TELVA_PROJECT_URL -u TELVA_BEARER_TOKEN -u TELVA_DATA_DIR -u TELVA_TEMP_DIR \
    -u TELVA_RESOURCE_DIR -u TELVA_MAX_REPLY_MB XDG_CONFIG_DIRS="$scratch/xdg" XDG_CONFIG_HOME="$scratch/config" \
    XDG_RUNTIME_DIR="$scratch/run" TMPDIR="$scratch/tmp" QT_QPA_PLATFORM=offscreen "$prefix/bin/telva" >"$log" 2>&1 &
  app_pid=$!
}
end_installed() {
  kill -TERM $app_pid
  status=0
  wait $app_pid || status=$?
  app_pid=
  [ $status -eq 0 ] || fail "the installed app ended with status $status"
}

# The first run ends by SIGTERM while its alert is open: an alert does not hold the exit up.
start_installed 1
wait_for logged "CONFIG: falta la variable TELVA_BEARER_TOKEN" || fail "the missing bearer token was not reported"
end_installed
! grep -q '^[A-Z]* /' "$scratch/service.log" || fail "a request was sent with a setting missing"
! logged "CONFIG: falta la variable TELVA_STATUS_URL" || fail "the system-wide file was not read"

echo "TELVA_BEARER_TOKEN=0f1e2d3c4b5a69788796a5b4c3d2e1f0" >>"$scratch/config/telva/telva.conf"
start_installed 2
wait_for logged "FILE: intro" || fail "the installed app did not open the intro"
logged "MAIN: http://127.0.0.1:$port/demo/services" || fail "no project URL from the demo service"
end_installed
[ -f "$scratch/documents/data.db" ] || fail "data.db is not in the data directory telva.conf names"
! grep -q '^CONFIG: .*telva.conf' "$scratch"/telva-*.log || fail "a telva.conf line was refused: $(grep -h '^CONFIG: ' "$scratch"/telva-*.log)"
echo "installed $(cd "$prefix" && find . -type f | wc -l) files; launcher entry and metadata valid; intro opened from telva.conf"
