#!/usr/bin/env bash
# Prepares a demo root folder (the development dock host with Pelorin
# installed and two example accounts) and starts it. With no display it runs
# under a virtual one, writes a snapshot of the icon and screenshots of every
# window the docklet opens, and exits.
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
root="$build/demo"
rm -rf "$root"
mkdir -p "$root/Docklets"
cp "$build/bin/devhost.exe" "$root/"
cp -r "$(dirname "$build")/dist/Pelorin" "$root/Docklets/"
cat >"$root/devhost.ini" <<'INI'
[Docklet1]
Title=RDP
Accounts=2
CurrentAccount=0
A0-AccountName=Build server
A0-ComputerName=build01.example.test
A0-User=EXAMPLE\builder
A0-DesktopSize=2
A1-AccountName=Office desktop
A1-ComputerName=desk42.example.test
A1-User=EXAMPLE\me
A1-DesktopSize=6
INI
# Two saved connections for the snapshot to drop on the settings sheet: one as
# the system's client writes them (UTF-16LE, settings Pelorin does not keep),
# one in UTF-8 with a screen size between the table's entries.
mkdir -p "$root/import"
{
    printf '\xff\xfe'
    printf '%s\r\n' 'screen mode id:i:1' 'desktopwidth:i:1280' 'desktopheight:i:1024' 'session bpp:i:32' \
        'winposstr:s:0,1,40,40,1320,1064' 'full address:s:lab7.example.test:3390' 'username:s:EXAMPLE\tester' \
        'use multimon:i:0' 'prompt for credentials:i:0' 'redirectprinters:i:0' 'drivestoredirect:s:*' |
        iconv -f UTF-8 -t UTF-16LE
} >"$root/import/Test lab.rdp"
printf 'full address:s:jump.example.test\nusername:s:EXAMPLE\\support\ndesktopwidth:i:1366\ndesktopheight:i:768\n' \
    >"$root/import/Support jump host.rdp"
drops=()
for file in "$root/import/"*.rdp; do
    drops+=(--drop "Z:${file//\//\\}")
done
if [ -n "${DISPLAY:-}" ]; then
    echo "Starting the development dock host with Pelorin ($root)"
    exec "$build/wine-run" "$root/devhost.exe" --ini "Z:${root//\//\\}\\devhost.ini"
fi
snap="$root/snapshot"
echo "No display: running under a virtual one and writing a snapshot of the icon and its windows"
"$build/wine-run" "$root/devhost.exe" --ini "Z:${root//\//\\}\\devhost.ini" --snapshot "Z:${snap//\//\\}" \
    "${drops[@]}"
echo "Snapshot of the Pelorin icon and its windows written to $snap:"
ls -1 "$snap"
echo "label: $(cat "$snap/label.txt")"
if [ -s "$snap/windows.txt" ]; then
    echo "windows (file|width|height|caption):"
    cat "$snap/windows.txt"
fi
