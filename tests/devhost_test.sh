#!/usr/bin/env bash
# The development dock host with the built docklet: a snapshot of what the icon
# shows and of the About dialog, the record of host calls, and the settings
# saved when the host exits.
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
# A prefix of its own, and so a Wine desktop and virtual display of its own:
# the windows the snapshot opens and captures meet no other test's windows.
export PELORIN_WINEPREFIX="$build/wineprefix-devhost"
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
# The About dialog's screenshot: the whole window, its caption bar drawn
# (without the frame Wine draws, that row shows a bare, uniform screen).
python3 - "$root/snap" <<'PY' || fail "the About screenshot is not the framed About dialog"
import struct, sys, zlib
folder = sys.argv[1]
index = dict((line.split("|")[0], line.rstrip("\n").split("|")[1:]) for line in open(f"{folder}/windows.txt"))
width, height, caption = index["about.png"]
assert caption == "About Pelorin v0.1.0.5b", caption
data = open(f"{folder}/about.png", "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n"
pos, idat = 8, b""
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    if kind == b"IHDR":
        header = struct.unpack(">IIBB", data[pos + 8:pos + 18])
    elif kind == b"IDAT":
        idat += data[pos + 8:pos + 8 + length]
    pos += 12 + length
assert header[:2] == (int(width), int(height)) and header[1] > 60, header
step = {2: 3, 6: 4}[header[3]]
stride, raw, line = header[0] * step, zlib.decompress(idat), bytearray(header[0] * step)
for y in range(11):  # undo the rows' filters down to row 10, in the caption bar
    kind, prev = raw[y * (stride + 1)], line
    line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        a, b, c = line[i - step] if i >= step else 0, prev[i], prev[i - step] if i >= step else 0
        p = a + b - c
        paeth = a if abs(p - a) <= min(abs(p - b), abs(p - c)) else b if abs(p - b) <= abs(p - c) else c
        line[i] = (line[i] + [0, a, b, (a + b) // 2, paeth][kind]) & 255
colors = {bytes(line[i:i + 3]) for i in range(0, stride, step)}
assert len(colors) > 3, colors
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
