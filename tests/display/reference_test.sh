#!/bin/sh
# Checks that docs/reference.md lists every public declaration of display.h as it is
# declared, and nothing else: each routine's every form, each constant, type and
# structure member, the form being the declaration with its comment, `inline`,
# `constexpr`, `extern`, default values and the closing `;` left out, and runs of blanks
# made one. In the reference a declaration is the first cell of a table row, in
# backquotes. Fails naming each declaration the reference lacks and each one it lists
# that the header does not declare (a changed declaration shows as both).
#   reference_test.sh DISPLAY_H REFERENCE_MD
set -eu
export LC_ALL=C  # one order for sort and comm
header=$1
reference=$2

# The header's declarations, one a line. display.h is laid out with each declaration
# at the start of a line (continued on lines indented under it) and each structure
# member on a line of its own, indented by two.
declared() {
  awk '
    { sub(/[ \t]*\/\/.*$/, ""); sub(/[ \t]+$/, "") }
    /^#/ || /^$/ || /^namespace / { next }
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
  ' "$header" | sort -u
}

# The reference's declarations: the first cells of its table rows that are one backquoted span.
listed() {
  sed -n 's/^| *`\([^`]*\)` *|.*/\1/p' "$reference" | sort -u
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
declared >"$tmp/declared"
listed >"$tmp/listed"
if [ ! -s "$tmp/declared" ]; then
  echo "no declaration read from $header" >&2
  exit 1
fi
if cmp -s "$tmp/declared" "$tmp/listed"; then
  echo "$reference lists the $(wc -l <"$tmp/declared") declarations of $header"
  exit 0
fi
comm -23 "$tmp/declared" "$tmp/listed" | sed "s|^|$reference lacks: |"
comm -13 "$tmp/declared" "$tmp/listed" | sed "s|^|$reference lists what $header does not declare: |"
exit 1
