#!/usr/bin/env bash
# The docklet's folders stand on one another: each file may include headers of
# its own folder and of the folders below it, never of one above or beside it.
#   res, ground  <  store  <  render, checks, launch  <  ui  <  docklet
set -u
src=${1:?usage: check_layers.sh SOURCE_DIR}/src
declare -A level=([res]=0 [ground]=1 [store]=2 [render]=3 [checks]=3 [launch]=3 [ui]=4 [docklet]=5)
status=0
while IFS= read -r -d '' file; do
    folder=${file#"$src"/}
    folder=${folder%%/*}
    [ -n "${level[$folder]+x}" ] || { echo "$file: folder '$folder' has no place in the layers"; status=1; continue; }
    while IFS= read -r included; do
        target=${included%%/*}
        [ "$target" = "$included" ] && continue # a file beside it, as the resource scripts include
        [ "$target" = "$folder" ] && continue
        if [ -z "${level[$target]+x}" ] || [ "${level[$target]}" -ge "${level[$folder]}" ]; then
            echo "${file#"$src"/}: includes $included, which does not stand below '$folder'"
            status=1
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find "$src" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.rc' \) -print0)
[ $status -eq 0 ] && echo "every include looks down"
exit $status
