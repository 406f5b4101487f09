#!/bin/sh
# The yardstick of bench/run: the same two screens as filescreens, made by a
# shell pipeline, the fastest one found. ls lists the board, a first awk
# adds the sort key, sort orders it as "DIR /B /O" does (directories first,
# then by the upper-cased name, then by the name itself), and one awk filters
# the index files out and writes both screens straight into the display
# directory. It neither syncs the screens nor publishes them atomically.
#
#   cd STAGING && bench/peer.sh board.cfg
#
# It reads the same nine-line configuration file. It handles what the boards
# of bench/run hold: plain ASCII names without line breaks, regular files
# and directories only (no links), screen names without a directory part,
# configuration values without inner LFs.
set -eu
export LC_ALL=C

# The nine values: a CR ends a line, an LF right after it belongs to the line
# end, and LFs at either end of a value are dropped.
values=$(awk 'BEGIN { RS = "\r\n?" } NR <= 9 { gsub(/^\n+|\n+$/, ""); print }' "$1")
{
  read -r display_dir
  read -r bulletin_file
  read -r logon_file
  read -r listed_dir
  read -r banner_title
  read -r back_color
  read -r rule_color
  read -r title_color
  read -r entry_color
} <<END_OF_VALUES
$values
END_OF_VALUES

to_host() { printf '%s' "$1" | tr '\\' '/'; }

PEER_DISPLAY=$(to_host "$display_dir")
PEER_BULLETIN=$bulletin_file
PEER_LOGON=$logon_file
PEER_TITLE=$banner_title
PEER_BACK=$back_color
PEER_RULE=$rule_color
PEER_TITLE_COLOR=$title_color
PEER_ENTRY=$entry_color
PEER_STAMP="@X0F        @X0EThis screen compiled on date: @X0C$(date +%m-%d-%Y) @X0ETime: @X0C$(date +%H:%M:%S)"
export PEER_DISPLAY PEER_BULLETIN PEER_LOGON PEER_TITLE PEER_BACK PEER_RULE PEER_TITLE_COLOR
export PEER_ENTRY PEER_STAMP

# ls -f lists in directory order without a stat of each entry, and -p marks
# the directories. The first awk drops hidden names and puts the sort key in
# front: 0 for a directory (listed first), the upper-cased name, the name.
ls -f -p "$(to_host "$listed_dir")" |
  awk '
substr($0, 1, 1) == "." { next }
/\/$/ { name = substr($0, 1, length($0) - 1); print "0/" toupper(name) "/" name; next }
{ print "1/" toupper($0) "/" $0 }' |
  sort -t/ -k1,1 -k2,2 -k3,3 |
  awk '
function line(file, text) { printf "%s\r\n", text > file }

function head(file, kind,   banner) {
  line(file, "@CLS@\r")
  line(file, stamp)
  line(file, rule)
  if (title == "NONE") {
    banner = "@X" back (kind == "bulletin" ? "F" : title_color) spaces79
  } else {
    banner = "@X" back title_color substr(spaces79, 1, 10) title
    if (kind == "bulletin") banner = banner "@X" back title_color
    banner = banner substr(spaces79, 1, 69 - length(title))
  }
  line(file, banner)
  line(file, rule)
}

function tail(file) {
  line(file, rule)
  line(file, "@X0F@PAUSE@@CLS@")
  close(file)
}

BEGIN {
  back = ENVIRON["PEER_BACK"]; title = ENVIRON["PEER_TITLE"]
  title_color = ENVIRON["PEER_TITLE_COLOR"]; entry = "@X" back ENVIRON["PEER_ENTRY"]
  stamp = ENVIRON["PEER_STAMP"]
  spaces20 = "                    "; equals20 = "===================="
  spaces79 = spaces20 spaces20 spaces20 substr(spaces20, 1, 19)
  rule = "@X" back ENVIRON["PEER_RULE"] equals20 equals20 equals20 substr(equals20, 1, 19)
  split("FILES.LST FILES.IDX FILES.BK$ FILES.BAK", names, " ")
  for (i in names) index_name[names[i]] = 1
  if (ENVIRON["PEER_BULLETIN"] != "NONE") bulletin = ENVIRON["PEER_DISPLAY"] "/" ENVIRON["PEER_BULLETIN"]
  if (ENVIRON["PEER_LOGON"] != "NONE") logon = ENVIRON["PEER_DISPLAY"] "/" ENVIRON["PEER_LOGON"]
}

{
  split($0, field, "/")
  name = field[2]
  if (name in index_name) next
  if (listed++ == 0) {
    if (bulletin != "") head(bulletin, "bulletin")
    if (logon != "") head(logon, "logon")
  }
  row = entry spaces20 name substr(spaces79, 1, 59 - length(name))
  if (bulletin != "") line(bulletin, row)
  if (logon != "") line(logon, row)
}

END {
  if (listed == 0) {
    # Nothing listed: the stale screens go.
    system("rm -f \"" ENVIRON["PEER_DISPLAY"] "/" ENVIRON["PEER_BULLETIN"] "\" \"" \
           ENVIRON["PEER_DISPLAY"] "/" ENVIRON["PEER_LOGON"] "\"")
    exit
  }
  if (bulletin != "") tail(bulletin)
  if (logon != "") tail(logon)
}'
