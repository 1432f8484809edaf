#!/usr/bin/env bash
# Installs the build into a scratch root and checks the installed layout:
#   check_install.sh BUILD-DIR layout
# or starts the installed kestrun from a read-only copy of that root, with a
# home of its own, and checks that the runner's files land in the per-user
# data folder and nothing beside the program:
#   check_install.sh BUILD-DIR readonly-start
set -euo pipefail
build=$1
mode=$2
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT

DESTDIR="$work/root" cmake --install "$build" --prefix /usr > "$work/install.log"
usr="$work/root/usr"

fail() { echo "FAIL: $*" >&2; exit 1; }

if [[ $mode == layout ]]; then
    for f in bin/kestrun bin/ferrox3; do
        [[ -x $usr/$f ]] || fail "$f is not an installed program"
    done
    for f in kestrun.rpt runlist.rpt Course.rpt Mileston.rpt Types.rpt Shoes.rpt \
             kestrun.qhc kestrun.qch preferences.mdb defaults.zpx runlog.mdb sample.mdb map.bmp; do
        [[ -s $usr/share/kestrun/$f ]] || fail "share/kestrun/$f is missing"
    done
    app=example.kestrun.Kestrun
    desktop=$usr/share/applications/$app.desktop
    [[ -s $desktop ]] || fail "the menu entry is missing"
    grep -qx 'Exec=kestrun %F' "$desktop" || fail "the menu entry does not open the files it is given"
    for type in application/x-msaccess application/vnd.ant.fit application/gpx+xml \
                application/vnd.garmin.tcx+xml; do
        grep -q "^MimeType=.*$type;" "$desktop" || fail "the menu entry does not open $type"
    done
    mime=$usr/share/mime/packages/$app.xml
    [[ -s $mime ]] || fail "the watch files' types are missing"
    for type in application/vnd.ant.fit application/vnd.garmin.tcx+xml; do
        grep -q "type=\"$type\"" "$mime" || fail "$type is not described"
    done
    if command -v xmllint > /dev/null; then xmllint --noout "$mime"; fi
    [[ -s $usr/share/doc/kestrun/copyright ]] || fail "the copyright file is missing"
    grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
        "$usr/share/doc/kestrun/copyright" || fail "the copyright file is not machine-readable"
    for program in kestrun ferrox3; do
        page=$usr/share/man/man1/$program.1.gz
        [[ -s $page ]] || fail "the manual page of $program is missing"
        if command -v groff > /dev/null; then
            text=$(zcat "$page" | groff -man -Tutf8 -ww 2>&1 >/dev/null)
            [[ -z $text ]] || fail "the manual page of $program has faults: $text"
            zcat "$page" | groff -man -Tascii -P-cbou 2>/dev/null | grep -q -- '--version' ||
                fail "the manual page of $program does not show its options"
        fi
    done
    grep -qx "Icon=$app" "$desktop" || fail "the menu entry names another icon"
    [[ -s $usr/share/icons/hicolor/scalable/apps/$app.svg ]] || fail "the icon is missing"
    [[ -s $usr/share/metainfo/$app.metainfo.xml ]] || fail "the AppStream metainfo is missing"
    if command -v desktop-file-validate > /dev/null; then desktop-file-validate "$desktop"; fi
    if command -v appstreamcli > /dev/null; then
        appstreamcli validate --no-net "$usr/share/metainfo/$app.metainfo.xml" > /dev/null
    fi
    # The developer's own files in the build's program folder never ship.
    unexpected=$(cd "$usr" && find . -type f | grep -v -E '^\./(bin/(kestrun|ferrox3)|share/kestrun/[^/]+|share/applications/[^/]+\.desktop|share/icons/hicolor/scalable/apps/[^/]+\.svg|share/metainfo/[^/]+\.xml|share/mime/packages/[^/]+\.xml|share/doc/kestrun/copyright|share/man/man1/(kestrun|ferrox3)\.1\.gz)$' || true)
    [[ -z $unexpected ]] || fail "unexpected installed files: $unexpected"
    echo "layout ok"
    exit 0
fi

[[ $mode == readonly-start ]] || fail "unknown mode $mode"
chmod -R a-w "$work/root"
before=$(cd "$work/root" && find . -exec stat -c '%n %s %Y' {} + | sort | sha256sum)
home="$work/home"
mkdir -p "$home"
env -i PATH="$PATH" HOME="$home" XDG_DATA_HOME="$home/.local/share" \
    XDG_RUNTIME_DIR="$work" QT_QPA_PLATFORM=offscreen KESTRUN_SCREENSHOT="$work/shot.png" \
    timeout 120 "$usr/bin/kestrun" || fail "the installed kestrun did not start and end (status $?)"
[[ -s $work/shot.png ]] || fail "no screenshot"
data="$home/.local/share/kestrun"
for f in preferences.mdb defaults.zpx runlog.mdb sample.mdb; do
    [[ -s $data/$f ]] || fail "$f did not reach the per-user folder"
    cmp -s "$data/$f" "$usr/share/kestrun/$f" || fail "$f is not the shipped file"
done
after=$(cd "$work/root" && find . -exec stat -c '%n %s %Y' {} + | sort | sha256sum)
[[ $before == "$after" ]] || fail "something was written beside the installed program"
# A second start finds the files in place and keeps them.
inode=$(stat -c %i "$data/preferences.mdb")
env -i PATH="$PATH" HOME="$home" XDG_DATA_HOME="$home/.local/share" \
    XDG_RUNTIME_DIR="$work" QT_QPA_PLATFORM=offscreen KESTRUN_SCREENSHOT="$work/shot2.png" \
    timeout 120 "$usr/bin/kestrun" || fail "the second start failed"
[[ $(stat -c %i "$data/preferences.mdb") == "$inode" ]] || fail "the runners file was replaced"
if [[ -n ${KESTRUN_KEEP_SCREENSHOT:-} ]]; then cp "$work/shot.png" "$KESTRUN_KEEP_SCREENSHOT"; fi
echo "read-only start ok"
