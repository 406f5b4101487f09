#include "run/check.h"

#include <algorithm>
#include <cstdio>

#include "listing/file_list.h"
#include "platform/cp437.h"
#include "platform/display_codes.h"
#include "platform/dos_pattern.h"
#include "platform/dos_rules.h"
#include "platform/standard_output.h"
#include "publish/publish.h"
#include "runtime/commands.h"
#include "runtime/error_sentences.h"
#include "runtime/os.h"
#include "runtime/string_ops.h"

namespace filescreens {
namespace {

constexpr int kDisplayLine = line_of(&Config::display_dir);
constexpr int kBulletinLine = line_of(&Config::bulletin_file);
constexpr int kLogonLine = line_of(&Config::logon_file);
constexpr int kListedLine = line_of(&Config::listed_dir);
constexpr int kTitleLine = line_of(&Config::banner_title);
constexpr int kFirstColourLine = line_of(&Config::back_color);
constexpr int kLines = kConfigLines;

constexpr char32_t kBlankSign = U'\u2423';
// A tab, 0x09, becomes U+2409. DEL, 0x7F, lies outside this range and so has a sign of its own.
constexpr char32_t kControlPictures = U'\u2400';  // + the byte, for 0x00 to 0x1F
constexpr char32_t kDeleteSign = U'\u2421';

const std::string& value_of(const Config& config, int line) {
  return config.*kConfigFields[line - 1].value;
}

// The word NONE with other letter case or blanks and tabs around it: most
// likely meant as the marker, which counts only as exactly "NONE".
bool looks_like_none(const std::string& value) {
  // The exact marker has to be ruled out first, since it would pass the second test too. So " none
  // " and "None" are caught, while "NONE" and "NONE1" are not.
  return !text_equal(value, kNoneMarker) &&
         text_equal(upper_case(strip_right(strip_left(value, " \t"), " \t")), kNoneMarker);
}

bool holds(const std::string& value, char c) {
  return value.find(c) != std::string::npos;
}

// One publishable name is enough to make display_dir matter. When neither qualifies, the checks of
// that directory stay silent.
bool publishes_a_screen(const Config& config) {
  return is_staged_screen(config.bulletin_file) || is_staged_screen(config.logon_file);
}

// What a run would stop with, in the words of its own report: the sentence
// that follows the report, then the report.
Finding run_error_finding(int line, ErrorNumber number, Location location,
                          const FailedCall& call = {}) {
  const RunError error{static_cast<std::int16_t>(number), static_cast<std::int32_t>(location),
                       call};
  return {line, error_sentence(error) + "; the run stops with \"Error " +
                    std::to_string(error.number) +
                    " at pgm-ctr: " + std::to_string(error.location) + "\""};
}

// The location that publishes the first screen: the bulletin's, unless only
// the logon screen is published.
Location first_publishing(const Config& config) {
  return is_staged_screen(config.bulletin_file) ? Location::kPublishBulletin
                                                : Location::kPublishLogon;
}

// The values that name files and directories; the run puts them into file
// names and into commands, where a double quote or a NUL cannot stand.
void refused_names(const Config& config, std::vector<Finding>& findings) {
  // The two tests are independent, so a value holding both characters gets two findings.
  for (int line = kDisplayLine; line <= kListedLine; ++line) {
    const std::string& value = value_of(config, line);
    if (holds(value, '"')) {
      findings.push_back({line,
                          "holds a double quote, which no command can quote: the run "
                          "stops with error 64"});
    }
    if (holds(value, '\0')) {
      findings.push_back({line,
                          "holds a NUL byte, which no file name can hold: the run refuses it with "
                          "error 64"});
    }
  }
}

// What the host's command interpreter cannot read as the name it is (on
// Windows a "%", a \\?\ or \\.\ prefix), by the rule of the run's own
// commands: the run stops where it makes the command that holds the value.
// The commands that remove the stale screens hold display_dir and the name
// of each published screen, the bulletin's made first.
void unreadable_names(const Config& config, std::vector<Finding>& findings) {
  const auto flag = [&](int line, Location location) {
    const Unquotable why = why_unquotable(value_of(config, line));
    if (why == Unquotable::kExpanded || why == Unquotable::kPrefix) {
      findings.push_back(
          run_error_finding(line, ErrorNumber::kBadFileName, location, unquotable_call(why)));
    }
  };
  flag(kListedLine, Location::kListingCommand);
  const bool bulletin = is_staged_screen(config.bulletin_file);
  const bool logon = is_staged_screen(config.logon_file);
  if (bulletin || logon) {
    flag(kDisplayLine, bulletin ? Location::kStaleBulletin : Location::kStaleLogon);
  }
  if (bulletin) flag(kBulletinLine, Location::kStaleBulletin);
  if (logon) flag(kLogonLine, Location::kStaleLogon);
}

void screen_name(const Config& config, int line, std::vector<Finding>& findings) {
  const std::string& name = value_of(config, line);
  if (text_equal(name, kNoneMarker)) return;
  // Only the first reason that fits is reported, so the order goes from the specific to the
  // general. A name such as "SUB\*.BBS" is reported for its wildcard, not for its directory part,
  // and the last branch catches what no earlier one explained.
  if (looks_like_none(name)) {
    findings.push_back({line, visible_value(name) +
                                  " is not the marker NONE (exactly those four upper-case "
                                  "letters): a screen of this name would be written"});
  } else if (is_work_file(name)) {
    findings.push_back({line, visible_value(name) +
                                  " is the name of a work file of the run (temp.dat, temp2.dat)"});
  } else if (has_wildcards(name)) {
    findings.push_back(
        {line,
         "holds * or ?, which no file name can hold: writing the screen stops the run with "
         "error 64"});
  } else if (name.find_first_of("\\/") != std::string::npos) {
    findings.push_back({line, visible_value(name) +
                                  " has a directory part: a screen is written in the staging "
                                  "directory only, and the run stops with error 64"});
  } else if (!is_staged_screen(name)) {
    findings.push_back({line, visible_value(name) +
                                  " is not a plain file name ending in .BBS: the screen would "
                                  "be written under this name but never published"});
  }
}

void colour(const Config& config, int line, std::vector<Finding>& findings) {
  const std::string& value = value_of(config, line);
  if (value.size() == 1 && is_colour_digit(value[0])) return;
  if (value.size() == 1 && is_colour_digit(upper_case(value)[0])) {
    findings.push_back({line, visible_value(value) +
                                  " is a lower-case digit: @X codes are read in upper case, "
                                  "write " +
                                  upper_case(value)});
  } else {
    findings.push_back(
        {line, visible_value(value) + " is not one hexadecimal digit (0 to 9, A to F)"});
  }
}

// As the run checks the listing's source before the listing: a name that
// does not exist, or a pattern whose directory is missing or a file, is 76;
// a directory that cannot be read is 75.
void listed_directory(const Config& config, std::vector<Finding>& findings) {
  const std::string& listed = config.listed_dir;
  if (holds(listed, '\0')) return;  // refused already; the host cannot be asked about it
  // As DIR reads its path: a directory is listed whole and a file as itself;
  // anything else is a pattern in the directory before its last name, or
  // a name that is not there.
  std::string dir = listed;
  os::PathProbe probe = os::probe_path(dir);
  if (probe.file) return;
  if (probe.exists && !probe.directory) {
    findings.push_back({kListedLine, visible_value(listed) +
                                         " is neither a directory nor a file (a FIFO, a socket or "
                                         "a device): the run stops with \"Error 76 at pgm-ctr: "
                                         "200\""});
    return;
  }
  const PatternParts pattern = split_pattern(listed);
  if (!probe.directory && has_wildcards(pattern.name)) {
    // The directory without its last separator, so that a file there
    // is seen as the file it is (the root "\" stays whole).
    dir = pattern.dir;
    if (dir.size() > 1 && (dir.back() == '\\' || dir.back() == '/')) dir.pop_back();
    probe = os::probe_path(dir);
  }
  if (!probe.directory) {
    findings.push_back(
        run_error_finding(kListedLine, ErrorNumber::kPathNotFound, Location::kListingSource));
  } else if (!probe.readable) {
    findings.push_back(
        run_error_finding(kListedLine, ErrorNumber::kAccessDenied, Location::kListingSource));
  } else if (os::is_unmounted_disk(dir)) {
    findings.push_back(
        run_error_finding(kListedLine, ErrorNumber::kDiskNotReady, Location::kListingMounted));
  }
}

// As publishing meets the display directory: missing or a file is 76, one
// this user cannot write is 75 (only when something is listed).
void display_directory(const Config& config, std::vector<Finding>& findings) {
  const std::string& dir = config.display_dir;
  if (!publishes_a_screen(config) || dir.empty() || holds(dir, '\0')) return;
  const os::PathProbe probe = os::probe_path(dir);
  if (!probe.exists || !probe.directory) {
    findings.push_back(
        run_error_finding(kDisplayLine, ErrorNumber::kPathNotFound, first_publishing(config)));
  } else if (!probe.writable) {
    findings.push_back(run_error_finding(kDisplayLine, ErrorNumber::kAccessDenied,
                                         first_publishing(config), {dir, ""}));
  }
}

// A published screen that the run may not replace: one marked read-only,
// as DOS COPY refuses it, a directory under its name, or one the host
// protects for good (immutable, append-only, another user's in a sticky
// display directory). The run asks the same before it writes anything.
void unreplaceable_screens(const Config& config, std::vector<Finding>& findings) {
  if (holds(config.display_dir, '\0')) return;
  for (const int line : {kBulletinLine, kLogonLine}) {
    const std::string& name = value_of(config, line);
    if (!is_staged_screen(name)) continue;
    if (line == kLogonLine && os::names_equal(name, config.bulletin_file)) continue;
    const std::string published = config.display_dir + "\\" + name;
    const Location location =
        line == kBulletinLine ? Location::kPublishBulletin : Location::kPublishLogon;
    if (dos::replace_refusal(published).failed()) {
      findings.push_back(
          run_error_finding(line, ErrorNumber::kAccessDenied, location, {published, ""}));
    }
  }
}

void sort_by_line(std::vector<Finding>& findings) {
  // Stability matters: findings about the same line keep the order in which they were added, which
  // check_configuration relies on when it merges its two lists.
  std::stable_sort(findings.begin(), findings.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });
}

}  // namespace

// Walks the value one character at a time. ASCII bytes have length 1, and a length of 0 marks a
// high byte that starts no valid sequence. Such a byte is shown alone and the walk moves on by
// one, so the bytes after it are examined afresh. "A B" followed by a tab gives "[A␣B␉]", which
// makes stray blanks at either end visible.
std::string visible_value(const std::string& value) {
  std::string shown = "[";
  for (std::size_t pos = 0; pos < value.size();) {
    const auto byte = static_cast<unsigned char>(value[pos]);
    const std::size_t length = byte < 0x80 ? 1 : utf8_sequence_length(value, pos);
    if (byte == ' ') {
      append_utf8(shown, kBlankSign);
    } else if (byte < 0x20) {
      append_utf8(shown, kControlPictures + byte);
    } else if (byte == 0x7F) {
      append_utf8(shown, kDeleteSign);
    } else if (length == 0) {
      append_utf8(shown, cp437_glyph(byte));
    } else {
      shown += value.substr(pos, length);
      pos += length;
      continue;
    }
    pos += 1;
  }
  return shown + "]";
}

std::vector<Finding> value_findings(const Config& config) {
  std::vector<Finding> findings;
  refused_names(config, findings);
  unreadable_names(config, findings);
  screen_name(config, kBulletinLine, findings);
  screen_name(config, kLogonLine, findings);
  if (!text_equal(config.logon_file, kNoneMarker) &&
      os::names_equal(config.logon_file, config.bulletin_file)) {
    findings.push_back({kLogonLine,
                        "is the bulletin's name too: the logon screen would replace "
                        "the bulletin"});
  }
  if (publishes_a_screen(config) && config.display_dir.empty()) {
    findings.push_back({kDisplayLine,
                        "is empty, which names no display directory: the run "
                        "refuses it with error 64"});
  }
  if (looks_like_none(config.banner_title)) {
    findings.push_back({kTitleLine, visible_value(config.banner_title) +
                                        " is not the marker NONE: the banner would show it as "
                                        "its title"});
  }
  for (int line = kFirstColourLine; line <= kLines; ++line) colour(config, line, findings);
  sort_by_line(findings);
  return findings;
}

std::vector<Finding> disk_findings(const Config& config) {
  std::vector<Finding> findings;
  display_directory(config, findings);
  unreplaceable_screens(config, findings);
  listed_directory(config, findings);
  sort_by_line(findings);
  return findings;
}

std::string check_report(const std::string& path, const Config& config,
                         const std::vector<Finding>& findings) {
  std::string report = "Configuration file " + visible_value(path) + ", as a run reads it:\n";
  char row[64];
  for (const ConfigField& field : kConfigFields) {
    std::snprintf(row, sizeof row, "  line %d  %-13s  ", field.line, field.name);
    report += row + visible_value(config.*field.value) + "\n";
  }
  if (findings.empty()) return report + "Nothing flagged.\n";
  report += "Flagged:\n";
  for (const Finding& finding : findings) {
    report += "  line " + std::to_string(finding.line) + " " +
              kConfigFields[finding.line - 1].name + ": " + finding.text + "\n";
  }
  return report;
}

int check_configuration(const std::string& path) {
  const Config config = read_config(path);
  std::vector<Finding> findings = value_findings(config);
  const std::vector<Finding> on_disk = disk_findings(config);
  findings.insert(findings.end(), on_disk.begin(), on_disk.end());
  sort_by_line(findings);
  // A report that cannot be written is said as every program's failed output is.
  if (!write_standard_output("filescreens", check_report(path, config, findings))) {
    return kOutputNotWritten;
  }
  return findings.empty() ? 0 : 1;
}

}  // namespace filescreens
