#!/usr/bin/env bash
# The docklet's folders stand on one another: each file may include headers of
# its own folder and of the folders below it, never of one above or beside it.
#   res, ground  <  store  <  certs  <  rdp  <  readers  <  render, checks, launch  <  ui  <  docklet
set -u
src=${1:?usage: check_layers.sh SOURCE_DIR}/src
declare -A level=([res]=0 [ground]=1 [store]=2 [certs]=3 [rdp]=4 [readers]=5 [render]=6 [checks]=6 [launch]=6 [ui]=7 [docklet]=8)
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
