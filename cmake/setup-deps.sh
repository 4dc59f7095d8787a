#!/usr/bin/env bash
# Installs what building and testing Pelorin needs on Debian 12, as root, and
# makes sure 32-bit x86 programs (Wine's loader) can run on this machine.
# Quick and silent when everything is already present.
set -euo pipefail

have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
as_root() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: $* needs root" >&2
    exit 1
  fi
}
apt_updated=0
apt_update() {
  if [ $apt_updated -eq 0 ]; then
    apt-get update -qq
    apt_updated=1
  fi
}
export DEBIAN_FRONTEND=noninteractive

need=()
for p in cmake make g++-mingw-w64-i686-posix binutils-mingw-w64-i686 googletest \
         wine wine32:i386 wine64 fonts-wine libxinerama1:i386 xvfb xauth python3 zip clang-format; do
  have_pkg "$p" || need+=("$p")
done

if [ ${#need[@]} -gt 0 ]; then
  as_root "installing ${need[*]}"
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
  fi
  apt_update
  apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

# Some kernels (paravirtualised guests) cannot run i386 programs natively.
# There, qemu's user-mode emulator runs them through binfmt_misc. Wine needs
# qemu 8 or later (MAP_FIXED_NOREPLACE), which bookworm has in its backports.
if /lib/ld-linux.so.2 --version >/dev/null 2>&1; then
  exit 0
fi
as_root "running i386 programs"
qemu_ok() {
  [ -x /usr/bin/qemu-i386-static ] &&
    [ "$(/usr/bin/qemu-i386-static --version | sed -n 's/^qemu-i386 version \([0-9]*\).*/\1/p')" -ge 8 ]
}
if ! qemu_ok; then
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  list=/etc/apt/sources.list.d/pelorin-backports.sources
  if [ ! -f "$list" ]; then
    uri=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | grep -v security | head -n 1)
    [ -n "$uri" ] || uri=$(awk '$1=="deb" && $0 !~ /security/ {print $2; exit}' /etc/apt/sources.list 2>/dev/null)
    printf 'Types: deb\nURIs: %s\nSuites: %s-backports\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
      "$uri" "$codename" >"$list"
    apt_updated=0
  fi
  apt_update
  apt-get install -y -qq --no-install-recommends -t "$codename-backports" qemu-user-static >/dev/null
fi
if [ ! -e /proc/sys/fs/binfmt_misc/register ]; then
  mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
fi
# Registered with F so the emulator stays open; register anew after an upgrade.
[ -e /proc/sys/fs/binfmt_misc/qemu-i386 ] && echo -1 >/proc/sys/fs/binfmt_misc/qemu-i386
echo ':qemu-i386:M::\x7f\x45\x4c\x46\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xff\xff\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386-static:F' \
  >/proc/sys/fs/binfmt_misc/register
/lib/ld-linux.so.2 --version >/dev/null
