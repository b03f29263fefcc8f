#!/usr/bin/env bash
# The design guide against the tree: every folder it names (a `name/` or `tests/name/` in code
# quotes) exists, and every folder that holds sources is named in it (a tests/NAME/ of a named
# folder NAME/ by the guide's tests/<folder>/), so that a folder added, moved or removed shows.
set -euo pipefail
root=$1
guide="$root/docs/DESIGN.md"
[ -f "$guide" ] || { echo "no docs/DESIGN.md" >&2; exit 1; }

named=$(grep -o '`[a-z0-9_]*/\([a-z0-9_]*/\)\?`' "$guide" | tr -d '`' | sort -u)
[ -n "$named" ] || { echo "docs/DESIGN.md names no folder" >&2; exit 1; }

bad=0
for dir in $named; do
  [ -d "$root/$dir" ] || { echo "docs/DESIGN.md names $dir, which is not there" >&2; bad=1; }
done

holds_sources() {
  compgen -G "$1/*.cpp" >/dev/null || compgen -G "$1/*.h" >/dev/null || compgen -G "$1/*.sh" >/dev/null
}
for dir in "$root"/*/ "$root"/tests/*/; do
  dir=${dir%/}
  rel=${dir#"$root"/}
  case $rel in build* | run) continue ;; esac
  holds_sources "$dir" || continue
  grep -qx "$rel/" <<<"$named" && continue
  [[ $rel == tests/* ]] && grep -qF 'tests/<folder>/' "$guide" && grep -qx "${rel#tests/}/" <<<"$named" && continue
  { echo "$rel/ holds sources but docs/DESIGN.md does not name it" >&2; bad=1; }
done
[ "$bad" -eq 0 ] && echo "docs/DESIGN.md names $(wc -l <<<"$named") folders, all there, and every source folder"
exit "$bad"
