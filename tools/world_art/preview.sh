#!/usr/bin/env bash
# Bakes the world art sources matching a filter into a scratch folder and lays them out as a contact sheet.
# Usage: preview.sh FILTER OUT.png [TILE]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd); root=$(dirname "$(dirname "$here")")
out=${2:-contact.png}; tile=${3:-256x256}
scratch=$(mktemp -d)
python3 "$here/make.py" "$1" | while read -r svg; do
  rel=${svg#$root/assets/}; png="$scratch/${rel//\//_}"; png=${png%.svg}.png
  case $rel in tiles/*) echo "python3 $here/bake_tile.py $svg $png";; *) echo "python3 $root/tools/bake_svg.py $svg $png";; esac
done | xargs -P 6 -I{} sh -c '{}'
montage "$scratch"/*.png -background '#3a4a6a' -geometry "$tile+6+6" "$out"
cp "$scratch"/*.png /tmp/aw/last/ 2>/dev/null || true
rm -rf "$scratch"
