#!/usr/bin/env bash
# Runs a test with two small file systems of its own, in a mount namespace of its own so that
# nothing outlives it: $KADRIX_FULL_DISK has few blocks, $KADRIX_FEW_INODES few files.
# small_disk.sh TEST [ARG...]. Mounting takes root; without it the test is skipped (status 77).
set -euo pipefail
if [ "$(id -u)" -ne 0 ] || ! unshare --mount --propagation private true 2>/dev/null; then
  echo "skipped: mounting a file system takes root and a mount namespace" >&2
  exit 77
fi
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/full" "$dir/inodes"
KADRIX_FULL_DISK=$dir/full KADRIX_FEW_INODES=$dir/inodes \
  unshare --mount --propagation private sh -c '
    mount -t tmpfs -o size=256k,mode=0755 kadrix-full "$KADRIX_FULL_DISK" &&
    mount -t tmpfs -o size=4m,nr_inodes=16,mode=0755 kadrix-inodes "$KADRIX_FEW_INODES" &&
    exec "$@"' sh "$@"
