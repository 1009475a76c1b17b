#!/usr/bin/env bash
# Runs a command in which ARM programs (arm64 and 32-bit armhf) start as if they were native:
# qemu-user is registered for them with the kernel's binfmt_misc, in a user and mount namespace of
# the command's own, so the machine's configuration is neither needed nor changed. Tests that
# start the driver as a child process, CTest and gtest's test discovery all run ARM programs
# through it unchanged.
#
#   scripts/with-qemu.sh COMMAND [ARG...]
#
# Needs a kernel that lets a user namespace mount its own binfmt_misc (Linux 6.7 or later) and
# qemu-user (qemu-aarch64, qemu-arm). The ARM programs find their dynamic loader and libraries
# where Debian's multiarch packages put them (scripts/install-arm-deps.sh).
set -euo pipefail

if [[ $# -eq 0 ]]; then
  echo "usage: scripts/with-qemu.sh COMMAND [ARG...]" >&2
  exit 2
fi

if [[ ${BUBBLE_IN_QEMU_NAMESPACE:-} != 1 ]]; then
  export BUBBLE_IN_QEMU_NAMESPACE=1
  exec unshare --user --map-root-user --mount -- "$0" "$@"
fi

binfmt=/proc/sys/fs/binfmt_misc
if ! mount -t binfmt_misc binfmt_misc "$binfmt" 2>/dev/null; then
  echo "with-qemu: this kernel does not let a user namespace mount binfmt_misc (Linux 6.7 or later does)" >&2
  exit 1
fi
# The ELF headers of each processor as qemu's own binfmt configuration matches them, written with
# the escapes that the kernel decodes; the F flag opens the emulator now, so it is found whatever
# the command's namespaces become.
register() {
  local name=$1 magic=$2 mask=$3 emulator
  emulator=$(command -v "$name") || { echo "with-qemu: $name is missing (qemu-user)" >&2; exit 1; }
  printf ':%s:M::%s:%s:%s:F' "$name" "$magic" "$mask" "$emulator" >"$binfmt/register"
}
register qemu-aarch64 \
  '\x7fELF\x02\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\xb7\x00' \
  '\xff\xff\xff\xff\xff\xff\xff\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
register qemu-arm \
  '\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x28\x00' \
  '\xff\xff\xff\xff\xff\xff\xff\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
exec "$@"
