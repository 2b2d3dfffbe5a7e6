#!/usr/bin/env bash
# Regenerates the editor pictures in docs/ (both skins, motion panel open and
# closed) by painting the in-process editor headless with qor-render.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/build.sh Release qor-render
RENDER=build/release/tools/qor-render

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# A 4 s clip: a chord with a slow swell, as a dropped file would bring.
sox -q -n -r 48000 -c 2 "$WORK/clip.wav" synth 4 sine 220 sine 277 sine 330 fade q 0.5 4 1 gain -9

STATE=(--clip "$WORK/clip.wav" --set speed=35 --set glide=0.5 --set mix=80 --set tape=on --set tapemode=Classic
       --set sat=50 --set eq=on --set locut=120 --set hicut=12000 --set tone=15 --set out=-1.5
       --set scdrive=Speed --set scamount=40 -q)
"$RENDER" --snapshot docs/editor-gunmetal.png --skin gunmetal --panel open "${STATE[@]}"
"$RENDER" --snapshot docs/editor-brightfen.png --skin brightfen --panel open "${STATE[@]}"
"$RENDER" --snapshot docs/editor-brightfen-closed.png --skin brightfen --panel closed --scale 0.75 "${STATE[@]}"
echo "wrote docs/editor-gunmetal.png, docs/editor-brightfen.png and docs/editor-brightfen-closed.png"
