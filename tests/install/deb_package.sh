#!/bin/sh
# The Debian package: built by `cpack -G DEB` from the build tree, listed with dpkg-deb (programs,
# launcher entry, icons, metadata, man pages, resources, the example /etc/xdg/telva/telva.conf as a
# conffile, dependencies from the binaries' shared libraries), checked by lintian (no error; every
# warning kept is explained in the README), unpacked with dpkg -x and run from there under Xvfb against
# the unpacked demo service, with only a telva.conf: the intro is painted with its artwork.
#   deb_package.sh <build dir> <scratch dir> <app id> <README>
set -eu
[ $# -eq 4 ] || { echo "usage: $0 <build dir> <scratch dir> <app id> <README>" >&2; exit 2; }
build=$1
scratch=$2
id=$3
readme=$4
rm -rf "$scratch"
mkdir -p "$scratch"
. "$(dirname "$0")/../e2e/xvfb_common.sh"
. "$(dirname "$0")/../e2e/app_session.sh"

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/cpack" >"$scratch/cpack.log" 2>&1 || fail "cpack failed"
deb=$scratch/cpack/telva_3.1.31_amd64.deb
[ -f "$deb" ] || fail "no $deb"

# ---- contents
dpkg-deb -c "$deb" >"$scratch/contents.txt"
awk '{print $6}' "$scratch/contents.txt" >"$scratch/paths.txt"
for path in ./usr/bin/telva ./usr/bin/telva-demo-service ./usr/share/applications/$id.desktop \
  ./usr/share/metainfo/$id.metainfo.xml ./usr/share/icons/hicolor/48x48/apps/telva.png \
  ./usr/share/icons/hicolor/128x128/apps/telva.png ./usr/share/icons/hicolor/256x256/apps/telva.png \
  ./usr/share/icons/hicolor/scalable/apps/telva.svg ./usr/share/man/man1/telva.1.gz ./usr/share/telva/images.json \
  ./usr/share/telva/images/Fondo.png ./usr/share/doc/telva/copyright ./usr/share/doc/telva/changelog.gz \
  ./etc/xdg/telva/telva.conf; do
  grep -qx "$path" "$scratch/paths.txt" || fail "the package lacks $path"
done
outside=$(grep -v -E '^\./(usr/(bin|share)/|etc/(xdg/(telva/(telva\.conf)?)?)?$|usr/$|$)' "$scratch/paths.txt" || true)
[ -z "$outside" ] || fail "the package installs elsewhere: $outside"
! awk '{print $2}' "$scratch/contents.txt" | grep -vqx 'root/root' || fail "a file not owned by root"
dpkg-deb -f "$deb" Depends >"$scratch/depends.txt"
for dependency in libqt6widgets6 libqt6network6 libsqlite3-0 libssl3 libturbojpeg0 libcpp-httplib qt6-qpa-plugins; do
  grep -q "$dependency" "$scratch/depends.txt" || fail "no dependency on $dependency: $(cat "$scratch/depends.txt")"
done
dpkg-deb -I "$deb" conffiles | grep -qx /etc/xdg/telva/telva.conf || fail "telva.conf is not a conffile"

# ---- lintian: no error; each warning it keeps must be explained in the README
status=0
lintian --fail-on error "$deb" >"$scratch/lintian.txt" 2>&1 || status=$?
[ $status -eq 0 ] || fail "lintian: $(grep -v 'root privileges' "$scratch/lintian.txt")"
for tag in $(sed -n 's/^W: telva[^:]*: \([a-z0-9-]*\).*/\1/p' "$scratch/lintian.txt" | sort -u); do
  grep -q "\`$tag\`" "$readme" || fail "lintian warns $tag and the README does not explain it"
done

# ---- unpacked and run from there, with only a telva.conf
root=$scratch/root
dpkg -x "$deb" "$root"
service_pid=
app_pid=
xvfb_pid=
trap 'kill $service_pid $app_pid $xvfb_pid 2>/dev/null || true' EXIT
start_display 900x1000
start_service "$root/usr/bin/telva-demo-service"
mkdir -p "$scratch/config/telva" "$scratch/run" "$scratch/tmp"
chmod 700 "$scratch/run"
cat >"$scratch/config/telva/telva.conf" <<CONF
TELVA_STATUS_URL=http://127.0.0.1:$port
TELVA_PROJECT_URL=http://127.0.0.1:$port/demo/services
TELVA_BEARER_TOKEN=0f1e2d3c4b5a69788796a5b4c3d2e1f0
TELVA_DATA_DIR=$scratch/documents
CONF
log=$scratch/telva.log
env -u TELVA_STATUS_URL -u TELVA_PROJECT_URL -u TELVA_BEARER_TOKEN -u TELVA_DATA_DIR -u TELVA_TEMP_DIR \
  -u TELVA_RESOURCE_DIR XDG_CONFIG_DIRS="$scratch/none" XDG_CONFIG_HOME="$scratch/config" \
  XDG_RUNTIME_DIR="$scratch/run" TMPDIR="$scratch/tmp" QT_QPA_PLATFORM=xcb "$root/usr/bin/telva" >"$log" 2>&1 &
app_pid=$!
wait_for logged "FILE: intro" || fail "the unpacked app did not open the intro"
find_window
# The intro's artwork, found from the unpacked program's own directory, paints many colours; without
# its images the window would show the plain background.
colourful() { shot intro && [ "$(identify -format %k "$scratch/intro.png")" -ge 64 ]; }
wait_for colourful || fail "the intro shows $(identify -format %k "$scratch/intro.png") colours: no artwork"
kill -TERM $app_pid
status=0
wait $app_pid || status=$?
app_pid=
[ $status -eq 0 ] || fail "the unpacked app ended with status $status"
echo "$(basename "$deb"): $(wc -l <"$scratch/paths.txt") entries, lintian clean of errors, intro painted from the unpacked tree ($scratch/intro.png)"
