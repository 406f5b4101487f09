#!/usr/bin/env bash
# The Windows zip as a sysop gets it: made by CPack from the cross build,
# checked for its files, unpacked into C:\filescreens of a wine prefix booted
# afresh for the test (nothing of the build's own prefix helps it), and its
# example board run through run-board.cmd under wine's cmd.exe, as a board's
# event and the nightly task run it. Runs on the host, from ctest:
#   windows_zip_test.sh BUILD_DIR CPACK VERSION OBJDUMP
# Exits 77 (skipped) when unzip, iconv or wine is missing, or when /dev/null
# is not a character device.
set -euo pipefail
# Each ">/dev/null" below would make a plain file there if the device were missing.
if [ ! -c /dev/null ]; then
  echo "/dev/null is not a character device: the zip test is skipped"
  exit 77
fi
build=$1 cpack=$2 version=$3 objdump=$4
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
wine=/usr/lib/wine/wine64
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
for tool in unzip iconv "$wine"; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is not installed: the zip test is skipped"
    exit 77
  fi
done

work=$(mktemp -d "$build/zip-test.XXXXXX")
export WINEPREFIX=$work/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap '"$wineserver" -k 2>/dev/null || true; rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

"$cpack" -G ZIP --config "$build/CPackConfig.cmake" -B "$work/out" >/dev/null
zip=$work/out/filescreens-$version-win64.zip
[ -f "$zip" ] || { echo "FAILED: CPack made no $zip"; exit 1; }

# Exactly the promised files: the example board without its Linux-only
# companions (cron, systemd), and its display directory there, empty.
expected=(filescreens.exe filescreens-view.exe README.md CHANGELOG.md LICENSE run-board.cmd
  filescreens-nightly.xml example/board.cfg example/display/)
for file in "$source_dir"/examples/files/*; do expected+=("example/files/${file##*/}"); done
texts=(README.md CHANGELOG.md LICENSE run-board.cmd example/board.cfg)
if command -v groff >/dev/null; then
  expected+=(doc/filescreens.txt doc/filescreens-view.txt)
  texts+=(doc/filescreens.txt doc/filescreens-view.txt)
else
  echo "groff is not installed: the zip has no man pages to check"
fi
if ! diff <(printf '%s\n' "${expected[@]}" | sort) \
  <(unzip -Z1 "$zip" | grep -vx 'doc/\|example/\|example/files/' | sort); then
  fail "the zip's files differ from the expected ones (< expected, > in the zip)"
fi

# The programs start on a bare Windows: no DLL of the compiler's runtime.
for program in filescreens.exe filescreens-view.exe; do
  unzip -p "$zip" "$program" >"$work/$program"
  if "$objdump" -p "$work/$program" | grep -i 'DLL Name: *lib'; then
    fail "$program needs a DLL of mingw's runtime"
  fi
done

C=$WINEPREFIX/drive_c
mkdir -p "$WINEPREFIX"
# The boot goes on after wineboot returns: Task Scheduler refuses a task
# until its services have ended.
"$wine" wineboot -i </dev/null >/dev/null 2>&1
"$wineserver" -w
unzip -q "$zip" -d "$C/filescreens"

# Notepad and cmd.exe read CR LF; the rendered pages are plain text.
for text in "${texts[@]}"; do
  if LC_ALL=C grep -qv $'\r$' "$C/filescreens/$text"; then fail "$text has a line without CR LF"; fi
done
for page in "$C"/filescreens/doc/*.txt; do
  [ -e "$page" ] || continue
  if LC_ALL=C grep -q $'[\b\x1b]' "$page"; then fail "${page##*/} holds overstrikes or escapes"; fi
  grep -q "filescreens $version" "$page" || fail "${page##*/} lacks its version line"
done

# The task definition is in UTF-16 with its byte-order mark, as Task
# Scheduler exports one, imports under wine's schtasks, and calls
# run-board.cmd every night.
task=$C/filescreens/filescreens-nightly.xml
[ "$(head -c 2 "$task" | od -An -tx1 | tr -d ' ')" = fffe ] || fail "the task has no UTF-16 byte-order mark"
xml=$(iconv -f UTF-16 -t UTF-8 "$task" | tr -d '\r')
for element in '<?xml version="1.0" encoding="UTF-16"?>' \
  '<Task version="1.2" xmlns="http://schemas.microsoft.com/windows/2004/02/mit/task">' \
  '<CalendarTrigger>' '<DaysInterval>1</DaysInterval>' '<Exec>'; do
  grep -qF "$element" <<<"$xml" || fail "the task lacks $element"
done
"$wine" schtasks /create /tn "filescreens gen" /xml 'C:\filescreens\filescreens-nightly.xml' \
  </dev/null >"$work/schtasks.txt" 2>&1 || fail "schtasks refused the task: $(cat "$work/schtasks.txt")"
# Wine's Task Scheduler does not run actions: the task's command line, as
# Task Scheduler joins its Command and Arguments, runs from a batch file.
command=$(sed -n 's:.*<Command>\(.*\)</Command>.*:\1:p' <<<"$xml")
arguments=$(sed -n 's:.*<Arguments>\(.*\)</Arguments>.*:\1:p' <<<"$xml")
printf '%s %s\r\n' "$command" "$arguments" >"$C/task-action.cmd"

example=$C/filescreens/example
odd='BBS/R&D (new) ^x ;=,'"'"
mkdir -p "$C/$odd"
cp -r "$example"/. "$C/$odd"

# Each case: what it shows, its board directory (under C:), the exit status,
# whether both screens are published, and the command of cmd.exe /C. A
# COMSPEC set by the caller is kept (a missing interpreter: error 53, passed
# on); where it is unset run-board.cmd names the system's cmd.exe. Wine's
# cmd.exe reads a % in an argument as the start of a variable (cmd.exe does
# not), so the odd board name has none.
run_case() {
  local what=$1 board=$C/$2 status=$3 screens=$4
  shift 4
  rm -f "$example"/display/* "$C/$odd"/display/*
  local got=0
  "$wine" cmd.exe /C "$@" </dev/null >"$work/run.txt" 2>&1 || got=$?
  echo "case: $what: exit $got"
  [ "$got" = "$status" ] || { fail "$what: exit $got, expected $status"; cat "$work/run.txt"; }
  local published
  published=$(cd "$board/display" 2>/dev/null && ls | tr '\n' ' ' || true)
  if [ "$screens" = no ]; then
    [ -z "$(find "$example/display" "$C/$odd/display" -type f)" ] || fail "$what: screens published"
    return
  fi
  [ "$published" = "LOGON.BBS NEWFILES.BBS " ] || { fail "$what: published $published"; return; }
  for screen in NEWFILES.BBS LOGON.BBS; do
    cmp -s "$board/$screen" "$board/display/$screen" || fail "$what: $screen is not the staged one"
  done
  for file in "$board"/files/*; do
    local name=${file##*/}
    case ${name^^} in FILES.LST | FILES.BAK) continue ;; esac
    grep -qF "${name^^}" "$board/display/NEWFILES.BBS" || fail "$what: ${name^^} not listed"
  done
}
run_case "no argument: the example board beside it" filescreens/example 0 yes \
  'C:\filescreens\run-board.cmd'
run_case "the nightly task's action" filescreens/example 0 yes 'C:\task-action.cmd'
run_case "a board named with blanks and & ( ) ^ ; = , '" "$odd" 0 yes \
  'C:\filescreens\run-board.cmd' "C:\\${odd//\//\\}"
run_case "no COMSPEC" filescreens/example 0 yes set 'ComSpec=&' 'C:\filescreens\run-board.cmd'
run_case "the caller's COMSPEC" filescreens/example 53 no \
  set 'ComSpec=C:\nowhere\cmd.exe&' 'C:\filescreens\run-board.cmd'
run_case "a board directory that is not there" BBS/nowhere 2 no \
  'C:\filescreens\run-board.cmd' 'C:\BBS\nowhere'

# The viewer of the zip shows a published screen.
"$wine" cmd.exe /C 'C:\filescreens\run-board.cmd' </dev/null >/dev/null 2>&1
shown=$("$wine" 'C:\filescreens\filescreens-view.exe' --no-pause \
  'C:\filescreens\example\display\NEWFILES.BBS' </dev/null 2>&1) || fail "the viewer failed: $shown"
grep -q ZAPDUPE.ZIP <<<"$shown" || fail "the viewer does not show the bulletin: $shown"

[ "$failures" = 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "the Windows zip is whole and runs its example board"
