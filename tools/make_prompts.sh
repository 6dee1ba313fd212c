#!/bin/sh
# Makes the voice-navigation prompts shipped in data/ with Debian's espeak-ng:
# one wave file per prompt name, spoken in a plain voice.
#   sh tools/make_prompts.sh [output folder, default data]
set -eu
out=${1:-data}
command -v espeak-ng >/dev/null || { echo "espeak-ng is needed (apt-get install espeak-ng)" >&2; exit 1; }
say() { espeak-ng -v en-us -s 165 -w "$out/$1.wav" "$2"; }
say Call "Call"
say RstRcvd "Report received"
say RstSnt "Report sent"
say County "County"
say SPC "State, province or country"
say Dupe "Dupe"
say NavEn "Voice navigation on"
say NavDis "Voice navigation off"
