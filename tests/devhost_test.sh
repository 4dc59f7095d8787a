#!/usr/bin/env bash
# The development dock host with the built docklet: a snapshot of what the icon
# shows, the record of host calls, and the settings saved when the host exits.
set -euo pipefail
build="$(cd "$1" && pwd)"
root="$(mktemp -d "$build/devhost-test.XXXXXX")"
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/Docklets/Pelorin/icons"
cp "$build/bin/devhost.exe" "$root/"
cp "$build/bin/Docklets/Pelorin/Pelorin.dll" "$root/Docklets/Pelorin/"
cp "$build/art/background.png" "$build/art/menu.png" "$root/Docklets/Pelorin/icons/"
win() { echo "Z:${1//\//\\}"; }
printf '[Docklet1]\r\nAccounts=2\r\nCurrentAccount=1\r\nA0-AccountName=First\r\nA1-AccountName=Second desk\r\n' >"$root/devhost.ini"
fail() { echo "FAIL: $*"; exit 1; }

export PELORIN_XVFB=1
"$build/wine-run" "$root/devhost.exe" --ini "$(win "$root/devhost.ini")" --snapshot "$(win "$root/snap")" \
    --record "$(win "$root/record.txt")"
for f in label.txt image.txt overlay.png icon.png; do
    [ -s "$root/snap/$f" ] || fail "snapshot lacks $f"
done
[ "$(cat "$root/snap/label.txt")" = "Second desk" ] || fail "label is '$(cat "$root/snap/label.txt")'"
python3 - "$root/snap" <<'PY' || fail "snapshot pictures are not 256 x 256 PNG files"
import struct, sys
for name in ("overlay.png", "icon.png"):
    data = open(f"{sys.argv[1]}/{name}", "rb").read(24)
    assert data[:8] == b"\x89PNG\r\n\x1a\n", name
    assert struct.unpack(">II", data[16:24]) == (256, 256), name
PY
case "$(cat "$root/snap/image.txt")" in
    *'\Docklets\Pelorin\icons\background.png') ;;
    *) fail "icon image is '$(cat "$root/snap/image.txt")'" ;;
esac
for call in DockletSetLabel DockletSetImageFile DockletSetImageOverlay; do
    grep -q "^$call|" "$root/record.txt" || fail "no $call in the record"
done
grep -q '^DockletSetLabel|.*|Second desk|' "$root/record.txt" || fail "the record lacks the account label"

# A normal run that exits by itself saves the settings through OnSave.
"$build/wine-run" "$root/devhost.exe" --ini "$(win "$root/devhost.ini")" --exit-after 1500
grep -q '^FontName=Tahoma' "$root/devhost.ini" || fail "the host's exit did not save the settings"
# The second account's group holds keys the starting file lacked, at the values it loaded with.
grep -q '^A1-Port=33389' "$root/devhost.ini" || fail "the saved file lacks the second account"
echo "devhost: snapshot, record and save as expected"
