#!/usr/bin/env bash
# Renders the desktop icons from resources/icons/virelda.svg into the hicolor
# sizes the package installs. The PNGs are committed, so a build needs no
# converter; run this again after changing the SVG (needs librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/.."
for size in 16 32 48 64 128 256; do
    dir=resources/icons/hicolor/${size}x${size}/apps
    mkdir -p "$dir"
    rsvg-convert --width "$size" --height "$size" --output "$dir/io.virelda.Virelda.png" \
        resources/icons/virelda.svg
done
