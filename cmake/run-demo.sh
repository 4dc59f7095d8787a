#!/usr/bin/env bash
# Prepares a demo root folder (the development dock host with Pelorin
# installed: one icon with two example accounts and a hotkey for its menu, and a second icon whose
# accounts all point at the loopback address, some of them in groups, where
# "Show which computers answer" is on) and starts it. With no display it runs under a virtual one,
# writes a snapshot of the icon and screenshots of every window the docklet
# opens, and exits.
#
# The second icon's computers are ports on 127.0.0.1 that this script holds
# open for the demo: one listening, one bound but not listening (connects are
# refused). Nothing the demo does goes beyond the loopback address; the first
# icon's names are never looked up, since its option stays off.
#
# PELORIN_SCALE (a percentage: 125, 150, 200) runs the demo at that display
# scale, in a Wine prefix of its own whose LogPixels says so, on a virtual
# display large enough for the windows at that scale.
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
scale="${PELORIN_SCALE:-100}"
if ! [[ "$scale" =~ ^[0-9]+$ ]] || [ "$scale" -lt 100 ] || [ "$scale" -gt 300 ]; then
    echo "SCALE is a percentage from 100 to 300, not '$scale'" >&2
    exit 2
fi
if [ "$scale" != 100 ]; then
    export PELORIN_WINEPREFIX="$build/wineprefix-scale$scale"
    export PELORIN_XVFB_SCREENS="$((1024 * scale / 100))x$((768 * scale / 100))x24"
    "$build/wine-run" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
        /d "$((96 * scale / 100))" /f >/dev/null
fi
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
A0-DesktopSize=2
A0-SignIn=Build team
A1-AccountName=Office desktop
A1-ComputerName=desk42.example.test
A1-User=EXAMPLE\me
A1-Group=Office
A1-DesktopSize=6
MenuHotkey=1618
SignIns=2
S0-Name=Build team
S0-User=builder
S0-Domain=EXAMPLE
S1-Name=Administrators
S1-User=admin@example.test
INI

# The loopback ports of the second icon, held by a helper that ends with the demo.
ports="$root/loopback-ports.txt"
python3 - "$ports" <<'PY' &
import os, select, socket, sys, time
listening = socket.socket()
listening.bind(("127.0.0.1", 0))
listening.listen(16)
refusing = socket.socket()
refusing.bind(("127.0.0.1", 0))  # bound, never listening: connects are refused
with open(sys.argv[1] + ".new", "w") as out:
    out.write("%d %d\n" % (listening.getsockname()[1], refusing.getsockname()[1]))
os.rename(sys.argv[1] + ".new", sys.argv[1])
deadline = time.time() + 3600
while time.time() < deadline and os.getppid() != 1:
    if select.select([listening], [], [], 1)[0]:
        listening.accept()[0].close()
PY
listener=$!
trap 'kill "$listener" 2>/dev/null || true' EXIT
for _ in $(seq 100); do [ -s "$ports" ] && break; sleep 0.1; done
read -r answering refusing <"$ports"
cat >>"$root/devhost.ini" <<INI
[Docklet2]
Title=Lab
Accounts=5
CurrentAccount=0
A0-AccountName=Lab gateway
A0-ComputerName=127.0.0.1:$answering
A1-AccountName=R&D build
A1-ComputerName=127.0.0.1:$refusing
A1-Group=R&D
A2-AccountName=Test && staging
A2-ComputerName=[::1]:$refusing
A2-Group=Staging
A3-AccountName=R&D test rig
A3-ComputerName=127.0.0.1:$answering
A3-Group=R&D\\Rigs
A4-AccountName=Console
A4-ComputerName=127.0.0.1:$answering
ShowAnswering=1
SigningCertificate=0123456789ABCDEF0123456789ABCDEF01234567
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
    "$build/wine-run" "$root/devhost.exe" --ini "Z:${root//\//\\}\\devhost.ini" --section Docklet1 \
        --section Docklet2
    exit
fi
snap="$root/snapshot"
echo "No display: running under a virtual one and writing a snapshot of the icon and its windows"
"$build/wine-run" "$root/devhost.exe" --ini "Z:${root//\//\\}\\devhost.ini" --snapshot "Z:${snap//\//\\}" \
    --section Docklet1 --section Docklet2 "${drops[@]}"
echo "Snapshot of the Pelorin icon and its windows written to $snap:"
ls -1 "$snap"
echo "label: $(cat "$snap/label.txt")"
if [ -s "$snap/windows.txt" ]; then
    echo "windows (file|width|height|caption):"
    cat "$snap/windows.txt"
fi
