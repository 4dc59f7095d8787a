#!/usr/bin/env bash
# The DLL as the dock loads it: a 32-bit PE exporting exactly the docklet's
# undecorated names and importing only Windows system DLLs.
set -euo pipefail
dll="$1"
dump=$(i686-w64-mingw32-objdump -p "$dll")
grep -q 'file format pei-i386' <<<"$(i686-w64-mingw32-objdump -f "$dll")" || { echo "not a 32-bit PE"; exit 1; }
exports=$(awk '/\[Ordinal\/Name Pointer\] Table/{on=1;next} on&&/^[[:space:]]*\[/{print $NF;next} on&&!/^[[:space:]]*\[/{on=0}' <<<"$dump" | sort)
expected=$(printf '%s\n' AboutDocklet ConfigureDocklet OnAbout OnConfigure OnCreate OnDestroy OnDoubleClick \
    OnExportFiles OnGetInformation OnLeftButtonClick OnLeftButtonHeld OnProcessMessage OnRightButtonClick OnSave | sort)
if [ "$exports" != "$expected" ]; then
    echo "exports differ:"; diff <(echo "$expected") <(echo "$exports") || true; exit 1
fi
imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$dump" | tr 'A-Z' 'a-z' | sort -u)
[ -n "$imports" ] || { echo "no import table parsed"; exit 1; }
for name in $imports; do
    case "$name" in
        kernel32.dll|user32.dll|gdi32.dll|gdiplus.dll|comctl32.dll|comdlg32.dll|shell32.dll|crypt32.dll|bcrypt.dll|ole32.dll|ws2_32.dll|msvcrt.dll|advapi32.dll) ;;
        *) echo "unexpected import: $name"; exit 1 ;;
    esac
done
echo "exports and imports as expected: $(wc -w <<<"$exports") exports; imports: $(echo $imports)"
