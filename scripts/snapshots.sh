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

# No clip yet: the bay invites a drop.
"$RENDER" --snapshot docs/editor-empty.png --skin gunmetal -q

# A trimmed clip with its playhead, and a move on both lanes: the MOTION
# curve with its points, the PITCH curve as the ghost behind it.
python3 - "$WORK/move.qormo" <<'PY'
import math, sys
motion = [6.0 * math.sin(2.0 * math.pi * i / 255.0) for i in range(256)]
pitch = [-5.0 + 10.0 * i / 255.0 for i in range(256)]
with open(sys.argv[1], "w") as f:
    f.write("QORMOTION2\n")
    for v in motion + pitch:
        f.write("%.3f\n" % v)
    f.write("MPTS\n\nPPTS\n\n")
PY
"$RENDER" --snapshot docs/editor-clip-lanes.png --skin gunmetal --clip "$WORK/clip.wav" --trim 0.5:3.5 --playhead 0.45 \
    --moves "$WORK/move.qormo" --set mode=Independent --set motion=on --set plane=on -q
echo "wrote docs/editor-gunmetal.png, docs/editor-brightfen.png, docs/editor-brightfen-closed.png,"
echo "docs/editor-empty.png and docs/editor-clip-lanes.png"
