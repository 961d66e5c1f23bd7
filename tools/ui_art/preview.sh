#!/bin/sh
# Bakes the interface sources named on the command line (or all) into a scratch folder and
# lays them out as one contact sheet: preview.sh OUT.png [PATTERN]
set -e
out=$1; pattern=${2:-}
here=$(cd "$(dirname "$0")" && pwd); root=$(dirname "$(dirname "$here")")
scratch=$(mktemp -d)
for svg in $(cd "$root/assets/art" && ls UI018/*.svg UI017/*.svg UI010/*.svg World/icons.svg Shop016/*.svg Shield020/*.svg Brand011/*.svg 2>/dev/null | grep -e "$pattern"); do
  png="$scratch/$(echo "$svg" | tr / _ | sed 's/\.svg$/.png/')"
  python3 "$root/tools/bake_svg.py" "$root/assets/art/$svg" "$png" &
done
wait
montage -background '#3a3f55' -fill white -label '%t\n%wx%h' "$scratch"/*.png -geometry 360x360+6+6 -tile 5x "$out"
rm -rf "$scratch"
