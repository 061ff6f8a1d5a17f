#!/usr/bin/env bash
# Every screen in every language, as a player sees it: for each window size and language the
# game is played in its window on a virtual display (Xvfb, Mesa's software OpenGL) through the
# menu's screens (options, languages, characters, store, objectives, stats, leaderboard,
# consent, the privacy question, more games, the quit question, the daily area when done), a
# run (the double-coins offer, the countdown, the HUD with the tutorial, pause) and its end
# (save me, the objectives cleared, game over), each screen captured; then the captures of one
# language and size are put side by side on contact sheets (ImageMagick's montage), to be
# looked at for cut-off words, overlaps, English left over and the wrong reading direction.
#   bash scripts/lang_shots.sh BUILD_DIR [OUT_DIR] [SIZES] [LANGUAGES]
# SIZES and LANGUAGES are lists separated by blanks (default: 360x640 540x960, and the eleven
# languages and Pseudo). Sheets: OUT_DIR/sheets/LANGUAGE-SIZE-N.png. JOBS windows at a time.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${1:?usage: scripts/lang_shots.sh BUILD_DIR [OUT_DIR] [SIZES] [LANGUAGES]}"
out="${2:-out/lang-shots}"
sizes="${3:-360x640 540x960}"
languages="${4:-English Korean Chinese Arabic German Japanese Hindi Russian French Spanish Portuguese Pseudo}"
jobs="${JOBS:-3}"
bin="$build_dir/meadow-dash"
[[ -x "$bin" ]] || { echo "lang_shots: $bin not found; build first" >&2; exit 1; }
for tool in xvfb-run montage; do
  command -v "$tool" >/dev/null || {
    echo "lang_shots: $tool not found (scripts/install-deps.sh installs it)" >&2
    exit 1
  }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out/sheets"

# The walk, one screen a capture (SHOT/ is the folder of one language and size). Screens over
# the menu are closed by their own controls; time is real time in the window.
cat >"$work/walk.txt" <<'EOF'
ads interstitial off
wait 1.5
capture SHOT/01-menu.png
tap OptionsButton
wait 0.6
capture SHOT/02-options.png
tap ui:Back
wait 0.4
tap LanguageButton
wait 0.6
capture SHOT/03-language.png
tap ui:Back
wait 0.4
tap CharactersButton
wait 0.6
capture SHOT/04-characters.png
tap ui:Back
wait 0.4
tap StoreButton
wait 0.6
capture SHOT/05-store.png
tap StoreBack
wait 0.4
tap ObjectivesButton
wait 0.6
capture SHOT/06-objectives.png
tap ObjectivesClose
wait 0.4
tap ui:Stats
wait 0.6
capture SHOT/07-stats.png
tap ui:Close
wait 0.4
tap ui:Leaderboard
wait 0.8
capture SHOT/08-leaderboard.png
tap gamesServicesScreen:Back
wait 0.4
tap ui:More games
wait 0.6
capture SHOT/09-more-games.png
tap ui:Back
wait 0.4
tap ui:Privacy
wait 0.6
capture SHOT/10-privacy-question.png
tap ui:No
wait 0.4
tap ui:Consent
wait 1.2
capture SHOT/11-consent.png
tap AcceptButton
wait 0.4
key back
wait 1.5
capture SHOT/12-quit-question.png
tap ui:No
wait 0.4
tap ui:Play
wait 0.8
capture SHOT/13-double-coins.png
tap ui:No thanks
wait 6.2
capture SHOT/14-countdown.png
wait 3.5
capture SHOT/15-run.png
press TutorialManager.TiltLeftRight
wait 0.3
capture SHOT/16-tutorial.png
wait 1.5
tap PauseButton
wait 0.6
capture SHOT/17-pause.png
tap ui:Resume
wait 4.5
contact hurdle
wait 1.0
capture SHOT/18-save-me.png
tap ui:No thanks
wait 1.0
capture SHOT/19-game-over.png
pref set bool:isChallengeCompletePrefs int 1
tap ui:Main menu
wait 7
capture SHOT/20-daily-done.png
quit
EOF

shoot() {  # shoot LANGUAGE SIZE
  local language="$1" size="$2" width height dir
  width="${size%x*}"
  height="${size#*x}"
  dir="$out/$size/$language"
  rm -rf "$dir" "$work/data-$language-$size"
  mkdir -p "$dir"
  sed "s|SHOT/|$dir/|" "$work/walk.txt" >"$work/walk-$language-$size.txt"
  if ! SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 timeout 300 \
    xvfb-run -a -s "-screen 0 $((width + 120))x$((height + 180))x24" \
    "$bin" --scene game --seed 11 --render-scale 1 --screen "$size" --lang "$language" \
    --data-dir "$work/data-$language-$size" --script "$work/walk-$language-$size.txt" \
    --trace "$dir/trace.jsonl" >"$dir/log.txt" 2>&1; then
    echo "lang_shots: $language $size: the window failed (see $dir/log.txt)" >&2
    return 1
  fi
  # Two sheets of at most twelve captures, each at the size of a 360x640 screen.
  local shots=("$dir"/[0-9]*.png) i=0 sheet=1
  while ((i < ${#shots[@]})); do
    montage "${shots[@]:i:12}" -tile 6x2 -geometry 360x640+6+6 -background '#444444' \
      "$out/sheets/$language-$size-$sheet.png"
    i=$((i + 12))
    sheet=$((sheet + 1))
  done
  echo "lang_shots: $language $size: ${#shots[@]} captures"
}

failed=0
running=0
for size in $sizes; do
  for language in $languages; do
    shoot "$language" "$size" &
    running=$((running + 1))
    if ((running >= jobs)); then
      wait -n || failed=1
      running=$((running - 1))
    fi
  done
done
while ((running > 0)); do
  wait -n || failed=1
  running=$((running - 1))
done
((failed == 0)) || { echo "lang_shots: FAILED" >&2; exit 1; }
echo "lang_shots: sheets in $out/sheets"
