#!/bin/sh
# Writes the program's Windows icon: kadrix.svg rendered at 16, 32, 48 and 256 pixels, each
# image stored as the PNG itself. Windows reads PNG images in an icon since Vista, and wine
# does too, so this needs nothing beyond rsvg-convert, which renders the Linux icons as well.
# make_ico.sh SVG ICO
set -eu
svg=$1
ico=$2
sizes="16 32 48 256"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# An unsigned number as $2 bytes, lowest first. Shell variables are global: these two are its own.
le() {
  le_value=$1
  le_bytes=$2
  while [ "$le_bytes" -gt 0 ]; do
    printf "\\$(printf '%03o' $((le_value % 256)))"
    le_value=$((le_value / 256))
    le_bytes=$((le_bytes - 1))
  done
}

set -- $sizes
count=$#
for size in $sizes; do
  rsvg-convert -w "$size" -h "$size" "$svg" -o "$dir/$size.png"
done

{
  # The header: reserved, type 1 (icon), the number of images.
  le 0 2; le 1 2; le "$count" 2
  # One entry per image: width and height (0 stands for 256), no palette, reserved, one plane,
  # 32 bits a pixel, the image's length and where in the file it starts.
  offset=$((6 + 16 * count))
  for size in $sizes; do
    length=$(($(wc -c < "$dir/$size.png")))
    le $((size % 256)) 1; le $((size % 256)) 1; le 0 1; le 0 1
    le 1 2; le 32 2; le "$length" 4; le "$offset" 4
    offset=$((offset + length))
  done
  for size in $sizes; do
    cat "$dir/$size.png"
  done
} > "$dir/icon.ico"
# Moved into place whole, so a failed run leaves no half-written icon for the build to take.
mv "$dir/icon.ico" "$ico"
