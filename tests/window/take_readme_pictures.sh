#!/bin/sh
# Takes the README's pictures (docs/main_menu.png, docs/city.png,
# docs/profile_form.png, docs/map.png, docs/garage.png) with the program itself, on the same scripts and
# seed the window test checks.
#   tests/window/take_readme_pictures.sh [path/to/dealership]
# Needs a display; under Xvfb:
#   xvfb-run -a -s '-screen 0 1280x720x24' tests/window/take_readme_pictures.sh
set -eu
root="$(cd "$(dirname "$0")/../.." && pwd)"
bin="${1:-$root/build/app/dealership}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for pair in main_menu:main_menu city:city profile_form:profile_form map:map garage:garage; do
  script="${pair%%:*}" picture="${pair#*:}"
  { cat "$root/tests/window/scripts/$script.txt"; echo; echo "screenshot \"$root/docs/$picture.png\""; } > "$work/$script.txt"
  rm -rf "$work/data"
  "$bin" --data-dir "$work/data" --seed 1 --script "$work/$script.txt" > /dev/null
  echo "docs/$picture.png"
done
