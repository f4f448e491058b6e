#!/bin/sh
# Runs PROGRAM (through the RUNNER command when given), which ends with a run-time
# error at the line of SOURCE marked "the failing call", and checks that
# `ADDR2LINE -i -e PROGRAM <address in the report>` names that line.
#   addr2line_test.sh ADDR2LINE PROGRAM SOURCE [RUNNER ...]
set -u
addr2line=$1 program=$2 source=$3
shift 3
report=$("$@" "$program" 2>&1 >/dev/null)
status=$?
echo "report: $report (status $status)"
[ "$status" -eq 201 ] || { echo "FAIL: status $status, not 201"; exit 1; }
address=$(printf '%s\n' "$report" | sed -n 's/^Runtime error 201 at \$\([0-9A-F]*\).*/\1/p')
[ -n "$address" ] || { echo "FAIL: no address in the report"; exit 1; }
line=$(grep -n "the failing call" "$source" | cut -d: -f1)
# One line, or the check below would take any line of the file, or the wrong one.
case "$line" in
  '' | *[!0-9]*) echo "FAIL: $(basename "$source") marks no one line as \"the failing call\""; exit 1 ;;
esac
where=$("$addr2line" -i -e "$program" "0x$address")
echo "$addr2line -i -e $(basename "$program") 0x$address:"
echo "$where"
if printf '%s\n' "$where" | grep -q "$(basename "$source"):$line\b"; then
  echo "PASS: names $(basename "$source"):$line"
else
  echo "FAIL: does not name $(basename "$source"):$line"
  exit 1
fi
