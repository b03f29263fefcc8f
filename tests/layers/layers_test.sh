#!/usr/bin/env bash
# Every source includes only its own folder and folders below it. The layers, from the ground up:
# host, screen, model, menu, forms, wbs, files, plan, reports, track, setup, export, main. data/
# (the settings writer) stands on model/, and bench/ and tests/ on everything.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
layers=(host screen model menu forms wbs files plan reports track setup export main)
declare -A rank
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done
rank[data]=${rank[model]}

bad=0
checked=0
cd "$root"
for dir in "${!rank[@]}"; do
  [ -d "$dir" ] || continue
  for src in "$dir"/*.cpp "$dir"/*.h; do
    [ -f "$src" ] || continue
    checked=$((checked + 1))
    while IFS= read -r inc; do
      target=${inc%%/*}
      [ -n "${rank[$target]+set}" ] || continue
      if [ "${rank[$target]}" -gt "${rank[$dir]}" ]; then
        echo "$src includes $inc, a folder above its own" >&2
        bad=1
      fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$src")
  done
done
[ "$checked" -gt 0 ] || { echo "no sources found under $root" >&2; exit 1; }
[ "$bad" -eq 0 ] && echo "includes of $checked sources follow the layers"
exit "$bad"
