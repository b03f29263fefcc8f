#!/usr/bin/env bash
# Every source includes only its own folder and folders below it. The layers, from the ground up:
# host; model and screen side by side (neither includes the other: the model draws nothing and
# the screen knows no record); ui; menu, forms, wbs, files, plan, reports, track, setup, exchange,
# main. data/ (the settings writer) stands on model/, and bench/, fuzz/ and tests/ on everything.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
layers=(host "model screen" ui menu forms wbs files plan reports track setup exchange main)
declare -A rank
for i in "${!layers[@]}"; do
  for dir in ${layers[$i]}; do rank[$dir]=$i; done
done
rank[data]=${rank[ui]}

bad=0
checked=0
cd "$root"
# A folder of sources that is not a layer would go unchecked.
for dir in */; do
  dir=${dir%/}
  case $dir in bench | fuzz | tests) continue ;; esac
  [ -n "${rank[$dir]+set}" ] && continue
  if compgen -G "$dir/*.cpp" >/dev/null || compgen -G "$dir/*.h" >/dev/null; then
    echo "$dir/ holds sources but is no layer" >&2
    bad=1
  fi
done
for dir in "${!rank[@]}"; do
  [ -d "$dir" ] || continue
  for src in "$dir"/*.cpp "$dir"/*.h; do
    [ -f "$src" ] || continue
    checked=$((checked + 1))
    while IFS= read -r inc; do
      target=${inc%%/*}
      [ -n "${rank[$target]+set}" ] || continue
      [ "$target" = "$dir" ] && continue
      if [ "${rank[$target]}" -ge "${rank[$dir]}" ]; then
        echo "$src includes $inc, a folder not below its own" >&2
        bad=1
      fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$src")
  done
done
[ "$checked" -gt 0 ] || { echo "no sources found under $root" >&2; exit 1; }
[ "$bad" -eq 0 ] && echo "includes of $checked sources follow the layers"
exit "$bad"
