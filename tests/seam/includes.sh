# includes.sh: the include check that check_seam.sh and check_core.sh share, sourced by both.
# badIncludes FOLDERS QUOTED STANDARD prints FILE:LINE:TEXT for every include in the sources under
# FOLDERS (run from the source folder) that is not allowed: a quoted header is allowed when it is
# one of QUOTED, or exists below one of QUOTED's folders (no ".." in it); a bracketed one when it
# is one of STANDARD. An include that names no header plainly (a macro) is never allowed.
badIncludes() {
  # $1 is split into the folder names on purpose.
  find $1 -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.inc' \) 2>/dev/null |
    sort | while read -r file; do
      grep -n -E '^[[:space:]]*#[[:space:]]*(include|include_next|import)' "$file" | while IFS= read -r hit; do
        name=$(printf '%s\n' "${hit#*:}" |
          sed -n -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"][^>"]*[>"])[[:space:]]*(\/\/.*|\/\*.*)?$/\1/p')
        ok=no
        case "$name" in
        \"*\")
          path=${name#\"}
          path=${path%\"}
          for allowed in $2; do
            case "$path" in
            *..*) ;;
            "$allowed") ok=yes ;;
            "$allowed"/*) if [ -f "$path" ]; then ok=yes; fi ;;
            esac
          done
          ;;
        \<*\>)
          header=${name#<}
          header=${header%>}
          for allowed in $3; do
            if [ "$allowed" = "$header" ]; then ok=yes; fi
          done
          ;;
        esac
        if [ "$ok" = no ]; then echo "$file:$hit"; fi
      done
    done
}
