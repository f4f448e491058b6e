#!/bin/sh
# Checks that docs/reference.md lists every public declaration of the display library as
# it is declared, and nothing else: each routine's every form, each constant, type and
# structure member of display.h, display_keys.h (the key codes) and display_colors.h (the
# colours), and of the messages section of platform.h (the message numbers, the pointer
# messages' flags, the message record: what a program reads in state._MS). The form is
# the declaration with its comment, `inline`, `constexpr`, `extern`, a structure member's
# default value and the closing `;` left out, and runs of blanks made one. In the
# reference a declaration is the first cell, in backquotes, of a row of a table whose
# first heading is "declaration". Fails naming each declaration the reference lacks and
# each one it lists that the headers do not declare (a changed declaration shows as both).
#   reference_test.sh SOURCE_DIR REFERENCE_MD
set -eu
export LC_ALL=C  # one order for sort and comm
source_dir=$1
reference=$2

# The declarations of the header files named, one a line. The headers are laid out with
# each declaration at the start of a line (continued on lines indented under it) and
# each structure member on a line of its own, indented by two.
declarations() {
  awk '
    FNR == 1 { pending = ""; body = 0; record = "" }
    { sub(/[ \t]*\/\/.*$/, ""); sub(/[ \t]+$/, "") }
    /^#/ || /^$/ || /^namespace / || /^}/ && !body && record == "" { next }
    body { if ($0 == "}") body = 0; next }           # the body of an inline routine
    record != "" {                                   # inside a structure
      if ($0 == "};") { record = ""; next }
      if ($0 ~ /^  [^ ]/) {
        line = substr($0, 3)
        sub(/ = .*;$/, "", line); sub(/\{[^}]*\};$/, "", line); sub(/;$/, "", line)
        print line
      }
      next
    }
    /^struct / {
      record = $0
      sub(/^struct (__attribute__\(\(packed\)\) )?/, "", record); sub(/ \{$/, "", record)
      print "struct " record
      next
    }
    {
      text = (pending == "" ? $0 : pending " " $0)
      if (text !~ /[;{]$/) { pending = text; next }  # continued on the next line
      pending = ""
      if (text ~ /\{$/ && text ~ /\(/) body = 1
      sub(/ *[;{]$/, "", text)
      gsub(/[ \t]+/, " ", text); gsub(/\( /, "(", text); gsub(/ \)/, ")", text)
      sub(/^extern /, "", text); sub(/^inline /, "", text); sub(/^constexpr /, "", text)
      print text
    }
  ' "$@"
}

# The messages section of platform.h: from its "// ---- Messages" heading to the next heading.
messages_section() {
  awk '/^\/\/ ---- / { on = /^\/\/ ---- Messages / } on' "$1"
}

# The reference's declarations: the first cells, one backquoted span each, of the rows of
# tables headed "declaration".
listed() {
  awk '
    !/^\|/ { table = 0; next }
    table == 0 { table = /^\| *declaration *\|/ ? 1 : 2; next }  # the heading row
    table == 1 && match($0, /^\| *`[^`]*` *\|/) {
      cell = substr($0, RSTART, RLENGTH)
      sub(/^\| *`/, "", cell); sub(/` *\|$/, "", cell)
      print cell
    }
  ' "$reference"
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
messages_section "$source_dir/platform/platform.h" >"$tmp/messages.h"
for header in display display_keys display_colors; do
  [ -s "$source_dir/display/$header.h" ] || { echo "no header $source_dir/display/$header.h" >&2; exit 1; }
done
if ! grep -q 'WM_MOUSEMOVE' "$tmp/messages.h"; then
  echo "no messages section in $source_dir/platform/platform.h" >&2
  exit 1
fi
declarations "$source_dir/display/display.h" "$source_dir/display/display_keys.h" \
  "$source_dir/display/display_colors.h" "$tmp/messages.h" | sort -u >"$tmp/declared"
listed | sort -u >"$tmp/listed"
if cmp -s "$tmp/declared" "$tmp/listed"; then
  echo "$reference lists the $(wc -l <"$tmp/declared") public declarations of the display library"
  exit 0
fi
comm -23 "$tmp/declared" "$tmp/listed" | sed "s|^|$reference lacks: |"
comm -13 "$tmp/declared" "$tmp/listed" | sed "s|^|$reference lists what the headers do not declare: |"
exit 1
