#!/usr/bin/env bash
# The Debian package scripts/deb.sh builds: exactly the files it should hold, with their modes and
# owners; the tree's own files in it; a program free of build-tree paths that starts the player;
# the control fields; and no error or warning from lintian.
# deb_test.sh DEB
set -euo pipefail
deb=$(realpath "$1")
tree=$(cd "$(dirname "$0")/.." && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}

# Mode, owner and path of every entry, in dpkg-deb's order.
cat > "$dir/expected" <<'LIST'
drwxr-xr-x root/root ./
drwxr-xr-x root/root ./usr/
drwxr-xr-x root/root ./usr/bin/
-rwxr-xr-x root/root ./usr/bin/kadrix
drwxr-xr-x root/root ./usr/lib/
drwxr-xr-x root/root ./usr/lib/x86_64-linux-gnu/
drwxr-xr-x root/root ./usr/lib/x86_64-linux-gnu/kadrix/
-rw-r--r-- root/root ./usr/lib/x86_64-linux-gnu/kadrix/kadrix-qt.so
drwxr-xr-x root/root ./usr/share/
drwxr-xr-x root/root ./usr/share/applications/
-rw-r--r-- root/root ./usr/share/applications/kadrix.desktop
drwxr-xr-x root/root ./usr/share/doc/
drwxr-xr-x root/root ./usr/share/doc/kadrix/
-rw-r--r-- root/root ./usr/share/doc/kadrix/changelog.Debian.gz
-rw-r--r-- root/root ./usr/share/doc/kadrix/copyright
drwxr-xr-x root/root ./usr/share/icons/
drwxr-xr-x root/root ./usr/share/icons/hicolor/
drwxr-xr-x root/root ./usr/share/icons/hicolor/scalable/
drwxr-xr-x root/root ./usr/share/icons/hicolor/scalable/apps/
-rw-r--r-- root/root ./usr/share/icons/hicolor/scalable/apps/kadrix.svg
drwxr-xr-x root/root ./usr/share/lintian/
drwxr-xr-x root/root ./usr/share/lintian/overrides/
-rw-r--r-- root/root ./usr/share/lintian/overrides/kadrix
drwxr-xr-x root/root ./usr/share/man/
drwxr-xr-x root/root ./usr/share/man/man1/
-rw-r--r-- root/root ./usr/share/man/man1/kadrix.1.gz
drwxr-xr-x root/root ./usr/share/metainfo/
-rw-r--r-- root/root ./usr/share/metainfo/org.kadrix.kadrix.metainfo.xml
LIST
dpkg-deb -c "$deb" | awk '{ print $1, $2, $6 }' > "$dir/contents"
diff -u "$dir/expected" "$dir/contents" || fail "file list"

dpkg-deb -x "$deb" "$dir/root"
# Packaged file, and the file of the tree it must be byte for byte.
while read -r packaged source; do
  cmp "$dir/root/$packaged" "$tree/$source" || fail "$packaged is not $source"
done <<'FILES'
usr/share/applications/kadrix.desktop desktop/kadrix.desktop
usr/share/icons/hicolor/scalable/apps/kadrix.svg desktop/kadrix.svg
usr/share/metainfo/org.kadrix.kadrix.metainfo.xml desktop/org.kadrix.kadrix.metainfo.xml
usr/share/doc/kadrix/copyright debian/copyright
usr/share/lintian/overrides/kadrix debian/kadrix.lintian-overrides
FILES
# One version everywhere: the man page's footer and the AppStream release are the package's.
version=$(dpkg-deb -f "$deb" Version)
version=${version%-*}
sed "s/@KADRIX_VERSION@/$version/" "$tree/desktop/kadrix.1.in" > "$dir/kadrix.1"
zcat "$dir/root/usr/share/man/man1/kadrix.1.gz" | cmp - "$dir/kadrix.1" || fail "man page"
grep -q "<release version=\"$version\"" "$tree/desktop/org.kadrix.kadrix.metainfo.xml" ||
  fail "the AppStream release is not $version"

program=$dir/root/usr/bin/kadrix
[ "$(head -c 4 "$program" | od -An -c | tr -d ' ')" = '177ELF' ] || fail "kadrix is no ELF file"
if readelf -d "$program" | grep -E 'RPATH|RUNPATH'; then fail "kadrix looks for libraries in a set path"; fi
if grep -a -q -E 'obj-[a-z0-9_]+-linux-gnu|build-deb/' "$program"; then fail "kadrix holds a build-tree path"; fi

# The packaged program with a video and no settings: it finds mplayer on PATH and starts it.
mkdir "$dir/bin" "$dir/home"
# Its record is written whole and then renamed, so whoever sees the file sees all of it.
printf '#!/bin/sh\nprintf "%%s\\n" "$@" > "%s/argv.part" && mv "%s/argv.part" "%s/argv"\n' "$dir" "$dir" "$dir" > "$dir/bin/mplayer"
chmod +x "$dir/bin/mplayer"
HOME=$dir/home XDG_CONFIG_HOME=$dir/home/.config PATH=$dir/bin:$PATH QT_QPA_PLATFORM=offscreen \
  "$program" "$dir/film.avi" > "$dir/kadrix.log" 2>&1 &
pid=$!
for _ in $(seq 600); do
  [ -s "$dir/argv" ] && break
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
kill $pid 2>/dev/null || true
wait $pid 2>/dev/null || true
if [ "$(tail -n 1 "$dir/argv" 2>/dev/null)" != "$dir/film.avi" ]; then
  cat "$dir/kadrix.log" >&2
  fail "the packaged kadrix did not start mplayer with the video"
fi

field() { dpkg-deb -f "$deb" "$1"; }
# The names in a relation field, without versions and with each alternative on its own.
names() { field "$1" | tr ',|' '\n\n' | sed -E 's/\(.*\)//; s/\[.*\]//; s/[[:space:]]//g' | grep -v '^$'; }
while read -r name value; do
  [ "$(field "$name")" = "$value" ] || fail "$name is '$(field "$name")', not '$value'"
done <<FIELDS
Package kadrix
Version $(dpkg-parsechangelog -l "$tree/debian/changelog" -S Version)
Architecture $(dpkg --print-architecture)
Section video
Priority optional
FIELDS
# What kadrix starts or opens, and a library the build links, which only shlibs puts there.
for need in mplayer fonts-liberation xdg-utils libqt6widgets6 libc6; do
  names Depends | grep -qx "$need" || fail "Depends lacks $need"
done
# Either player will do, mplayer first, as kadrix looks for it first.
field Depends | grep -qE '(^|, )mplayer \| mpv(,|$)' || fail "Depends lacks 'mplayer | mpv'"
# The windows on a Wayland desktop need Qt's Wayland plugin.
names Recommends | grep -qx qt6-wayland || fail "Recommends lacks qt6-wayland"
names Suggests | grep -qx mplayer-doc || fail "Suggests lacks mplayer-doc"
if dpkg-deb -f "$deb" | grep -F '${'; then fail "a substitution variable was left unexpanded"; fi

lintian --info --fail-on none "$deb" > "$dir/lintian" 2>&1 || fail "lintian did not run"
if grep -E '^[EW]: ' "$dir/lintian"; then fail "lintian reports errors or warnings"; fi

[ $failed -eq 0 ] || exit 1
echo "package checked: $deb"
