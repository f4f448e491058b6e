#!/bin/sh
# Checks that reference_test.sh catches drift: with docs/reference.md and the headers as
# they are it passes; with a copy of the reference that lacks a row, changes one or adds
# one, and with a copy of each public header that declares one constant more, it fails
# and names the declaration. So the check cannot pass by failing to look (a header left
# out of what it reads, a lost failing exit).
#   reference_drift_test.sh SOURCE_DIR REFERENCE_MD
set -eu
source_dir=$1
reference=$2
check="$(dirname "$0")/reference_test.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

# expect_failure WHAT NAME SOURCE_DIR REFERENCE_MD: the check on that pair must fail and
# name NAME in its report.
expect_failure() {
  if report=$(sh "$check" "$3" "$4" 2>&1); then
    echo "FAIL: $1: the check passed"
    failures=$((failures + 1))
  elif printf '%s\n' "$report" | grep -qF -- "$2"; then
    echo "caught: $1"
  else
    echo "FAIL: $1: the report does not name \"$2\":"
    printf '%s\n' "$report"
    failures=$((failures + 1))
  fi
}

# drift FILE COPY SED_SCRIPT: COPY is FILE edited by SED_SCRIPT, which must change it.
drift() {
  sed "$3" "$1" >"$2"
  if cmp -s "$1" "$2"; then
    echo "the drift \"$3\" changes nothing in $1: this test no longer matches it" >&2
    exit 1
  fi
}

sh "$check" "$source_dir" "$reference" || { echo "FAIL: the reference as it is does not pass"; exit 1; }

# A reference that lacks a row, changes a value, or lists a declaration no header has.
drift "$reference" "$tmp/lacks.md" '/^| `UINT WM_RBUTTONDOWN = 0x0204` |/d'
expect_failure "a message number's row left out" "lacks: UINT WM_RBUTTONDOWN = 0x0204" \
  "$source_dir" "$tmp/lacks.md"
drift "$reference" "$tmp/changed.md" 's/^| `KeyCode K_ESC = 27` |/| `KeyCode K_ESC = 28` |/'
expect_failure "a key code changed" "KeyCode K_ESC = 28" "$source_dir" "$tmp/changed.md"
drift "$reference" "$tmp/extra.md" 's/^| `Colour WHITE = fromRgb(0xFFFFFF)` |.*/&\n| `Colour OFFWHITE = fromRgb(0xFFFFFE)` | none |/'
expect_failure "a colour no header declares" "do not declare: Colour OFFWHITE" \
  "$source_dir" "$tmp/extra.md"

# Each public header, in a copy of the tree, with one constant more than the reference lists.
for case in "display/display.h:_BUFMAX = 1048576;:std::uint32_t _DRIFTMAX = 1" \
            "display/display_keys.h:K_RALT = 165;:KeyCode K_DRIFT = 166" \
            "display/display_colors.h:WHITE = fromRgb(0xFFFFFF);:Colour DRIFT = 2" \
            "platform/platform.h:WHEEL_DELTA = 120;:int WHEEL_DRIFT = 121"; do
  header=${case%%:*}
  rest=${case#*:}
  after=${rest%%:*}
  added=${rest#*:}
  tree="$tmp/tree-$(basename "$header" .h)"
  mkdir -p "$tree/display" "$tree/platform"
  cp "$source_dir"/display/*.h "$tree/display/"
  cp "$source_dir/platform/platform.h" "$tree/platform/"
  drift "$source_dir/$header" "$tree/$header" "/$after/a\\
inline constexpr $added;"
  expect_failure "a constant added to $header" "lacks: $added" "$tree" "$reference"
done

[ "$failures" -eq 0 ] || { echo "$failures drifts went unseen"; exit 1; }
echo "every drift was caught"
