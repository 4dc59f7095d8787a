#!/usr/bin/env bash
# Signed connection files checked outside Wine, by OpenSSL: the rdp tests
# write signed files into a folder; for each, the message is rebuilt from the
# file's own lines (the lines the scope names, found by their keys, each with
# CR LF, then the scope line with CR LF and one NUL, in UTF-16LE), the
# signature is taken from its line (base64, then the 12-byte header off) and
# verified with the certificate it carries. The same file with any one of
# its secure lines changed after signing must fail.
set -euo pipefail
build=${1:?usage: verify_signed_files.sh BUILD_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/files"
# The Windows test program finds the folder in its environment, by its Z: name.
PELORIN_SIGNED_OUT="Z:${work//\//\\}\\files" "$build/wine-run" "$build/bin/rdp_tests.exe" \
    --gtest_filter='SignedFiles.EverySecureLineIsInsideTheScope' >"$work/run.log" 2>&1 </dev/null ||
    { cat "$work/run.log"; exit 1; }

# file.rdp -> msg (the rebuilt message), sig.der, and, for each line of the
# scope changed in turn, msg.changed.N.
split() {
    python3 - "$1" "$2" <<'PY'
import base64, struct, sys
path, out = sys.argv[1], sys.argv[2]
raw = open(path, 'rb').read()
assert raw[:2] == b'\xff\xfe', 'no byte-order mark'
lines = raw[2:].decode('utf-16-le').split('\r\n')
assert lines[-1] == '', 'the last line ends in CR LF'
lines = lines[:-1]
scope, signature = lines[-2], lines[-1]
assert scope.startswith('signscope:s:') and signature.startswith('signature:s:')
names = [n for n in scope[len('signscope:s:'):].split(',') if n]
by_key = {l.split(':', 1)[0]: l for l in lines[:-2]}
def message(changed):
    text = ''
    for i, n in enumerate(names):
        line = by_key[n.lower()]
        if i == changed:
            line += 'x'
        text += line + '\r\n'
    return (text + scope + '\r\n' + '\0').encode('utf-16-le')
blob = base64.b64decode(signature[len('signature:s:'):], validate=True)
one, two, length = struct.unpack('<III', blob[:12])
assert (one, two, length) == (0x00010001, 1, len(blob) - 12), (hex(one), two, length)
open(out + '/sig.der', 'wb').write(blob[12:])
open(out + '/msg', 'wb').write(message(-1))
for i in range(len(names)):
    open(out + '/msg.changed.%d' % i, 'wb').write(message(i))
print(len(names), 'lines in the scope')
PY
}

count=0
for file in "$work"/files/*.rdp; do
    [ -e "$file" ] || { echo "no signed file was written"; cat "$work/run.log"; exit 1; }
    dir="$work/$(basename "$file" .rdp)"
    mkdir "$dir"
    echo "$(basename "$file"): $(split "$file" "$dir")"
    openssl pkcs7 -inform DER -in "$dir/sig.der" -print_certs -out "$dir/signer.pem"
    grep -q 'BEGIN CERTIFICATE' "$dir/signer.pem" || { echo "$(basename "$file"): no certificate carried"; exit 1; }
    structure=$(openssl cms -cmsout -print -inform DER -in "$dir/sig.der")
    [ "$(awk '/^ *signedAttrs:/{getline; print $1}' <<<"$structure")" = "<ABSENT>" ] ||
        { echo "$(basename "$file"): signed attributes"; exit 1; }
    grep -q 'algorithm: sha256' <<<"$structure" || { echo "$(basename "$file"): not SHA-256"; exit 1; }
    grep -q 'eContent: <ABSENT>' <<<"$structure" || { echo "$(basename "$file"): not detached"; exit 1; }
    openssl cms -verify -binary -inform DER -in "$dir/sig.der" -content "$dir/msg" -noverify \
        -certfile "$dir/signer.pem" -out /dev/null 2>"$dir/verify.log" ||
        { echo "$(basename "$file"): the signature does not verify"; cat "$dir/verify.log"; exit 1; }
    for changed in "$dir"/msg.changed.*; do
        if openssl cms -verify -binary -inform DER -in "$dir/sig.der" -content "$changed" -noverify \
            -certfile "$dir/signer.pem" -out /dev/null 2>/dev/null; then
            echo "$(basename "$file"): a changed secure line ($(basename "$changed")) still verifies"; exit 1
        fi
    done
    count=$((count + 1))
done
echo "$count signed files verified by OpenSSL; each fails with any one of its secure lines changed"
