#!/bin/sh
# Regenerates the signature fixtures with the real minisign tool. The keys are throwaway:
# made here without a password, used once and deleted; only the public halves are kept.
set -eu
cd "$(dirname "$0")"
keys=$(mktemp -d)
trap 'rm -rf "$keys"' EXIT

minisign -G -W -f -p key.pub -s "$keys/key.sec" >/dev/null
minisign -G -W -f -p other.pub -s "$keys/other.sec" >/dev/null

# A payload with every byte value, so no line-end or text handling can pass by luck.
python3 -c 'import sys; sys.stdout.buffer.write(bytes(range(256)) * 8 + b"end\n")' >payload.bin

minisign -S -s "$keys/key.sec" -m payload.bin -x payload.bin.minisig \
  -t "$(printf 'timestamp:1700000000\tfile:payload.bin\thashed')" </dev/null
minisign -S -l -s "$keys/key.sec" -m payload.bin -x payload.bin.legacy.minisig \
  -t "$(printf 'timestamp:1700000000\tfile:payload.bin')" </dev/null
minisign -S -s "$keys/other.sec" -m payload.bin -x payload.bin.other.minisig \
  -t "$(printf 'timestamp:1700000000\tfile:payload.bin\thashed')" </dev/null

minisign -V -H -p key.pub -m payload.bin -x payload.bin.minisig >/dev/null
