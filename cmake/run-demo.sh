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
# The demo runs in a Wine prefix of its own (wineprefix-demo in the build
# folder), where it places the lists of other managers that "Find
# Connections on This Computer..." finds: only there, never on this
# machine's own paths. PELORIN_SCALE (a percentage: 125, 150, 200) runs the
# demo at that display scale, in a prefix of its own whose LogPixels says
# so, on a virtual display large enough for the windows at that scale.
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
else
    export PELORIN_WINEPREFIX="${PELORIN_WINEPREFIX:-$build/wineprefix-demo}"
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
# Lists of other managers in their usual places inside the demo's prefix, for
# "Find Connections on This Computer...": mRemoteNG's list (one connection of
# another protocol among them), a file of Remote Desktop Connection Manager
# that its settings file names, and two recent computers of the system's
# client. Every name ends in .example.test, and nothing connects to them.
mapfile -t folders < <("$build/wine-run" cmd.exe /c 'echo %APPDATA%& echo %LOCALAPPDATA%& echo %USERPROFILE%' |
    tr -d '\r')
mapfile -t places < <("$build/wine-run" winepath.exe -u "${folders[@]}" | tr -d '\r')
if [ "${#places[@]}" -eq 3 ] && [[ "${places[0]}" == "$PELORIN_WINEPREFIX"/* ]] &&
    [[ "${places[1]}" == "$PELORIN_WINEPREFIX"/* ]] && [[ "${places[2]}" == "$PELORIN_WINEPREFIX"/* ]]; then
    mkdir -p "${places[0]}/mRemoteNG" "${places[1]}/Microsoft/Remote Desktop Connection Manager" \
        "${places[2]}/Documents"
    cat >"${places[0]}/mRemoteNG/confCons.xml" <<'XML'
<?xml version="1.0" encoding="utf-8"?>
<mrng:Connections xmlns:mrng="http://mremoteng.org" Name="Connections" Export="False" EncryptionEngine="AES" BlockCipherMode="GCM" KdfIterations="1000" FullFileEncryption="False" Protected="UJhp+qK8gGUAOYUKB+Rm3X7AE9ZUcLy5rFKTLyOnBDhvG6NRG3JaD7hVwKN8FPXy500e58D1eCx42wQpGEKfbdmN" ConfVersion="2.6">
    <Node Name="Web farm" Type="Container">
        <Node Name="Web 1" Type="Connection" Protocol="RDP" Hostname="web1.example.test" Username="deploy" Domain="EXAMPLE" />
        <Node Name="Web 2" Type="Connection" Protocol="RDP" Hostname="web2.example.test" Port="3390" />
    </Node>
    <Node Name="Router console" Type="Connection" Protocol="SSH2" Hostname="router.example.test" />
</mrng:Connections>
XML
    rdg="${folders[2]}\Documents\Lab servers.rdg"
    cat >"${places[2]}/Documents/Lab servers.rdg" <<'XML'
<?xml version="1.0" encoding="utf-8"?>
<RDCMan programVersion="2.93" schemaVersion="3">
<file>
<credentialsProfiles />
<properties><expanded>True</expanded><name>Lab servers</name></properties>
<group><properties><expanded>True</expanded><name>Databases</name></properties>
<server><properties><name>db1.example.test</name></properties></server>
<server><properties><displayName>Reports</displayName><name>reports.example.test</name></properties></server>
</group>
</file>
<connected /><favorites /><recentlyUsed />
</RDCMan>
XML
    printf '<?xml version="1.0" encoding="utf-8"?>\r\n<Settings programVersion="2.93">\r\n  <FilesToOpen>\r\n    <item>%s</item>\r\n  </FilesToOpen>\r\n</Settings>\r\n' \
        "$rdg" >"${places[1]}/Microsoft/Remote Desktop Connection Manager/RDCMan.settings"
    for entry in 'MRU0 kiosk.example.test' 'MRU1 printers.example.test:3390'; do
        "$build/wine-run" reg add 'HKCU\Software\Microsoft\Terminal Server Client\Default' /v "${entry% *}" \
            /t REG_SZ /d "${entry#* }" /f >/dev/null
    done
else
    echo "The demo's prefix gave no folders of its own; the lists of other managers are left out" >&2
fi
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
