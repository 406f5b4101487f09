// Every place in the run that can raise a run error, each with its own fixed
// number. The report shows it as "at pgm-ctr: N"; README.md lists them all,
// and error_sentences.cpp holds the sentence that says each one in words.
#pragma once

#include <cstdint>

namespace filescreens {

enum class Location : std::int32_t {
  kNone = 0,

  // Run control and configuration.
  kStagingLock = 100,  // taking the lock of the staging directory
  kConfigOpen = 101,   // opening the configuration file
  kConfigRead = 102,   // reading its nine lines

  // Directory listing and filter.
  kListingSource = 200,        // checking that listed_dir names something to list
  kListingCommand = 201,       // building and running the listing command
  kListingOpenRaw = 202,       // opening temp.dat for reading
  kListingOpenFiltered = 203,  // opening temp2.dat for writing
  kListingFilter = 204,        // reading temp.dat and writing temp2.dat
  kListingLength = 205,        // measuring temp2.dat
  kListingDeleteRaw = 206,     // deleting temp.dat
  kListingMounted = 207,       // an empty listing: checking that listed_dir's disk is mounted
  kListingRefused = 208,       // an empty listing of names there: whether the interpreter failed

  // Bulletin writer.
  kBulletinOpenList = 301,    // opening temp2.dat for reading
  kBulletinOpenScreen = 302,  // opening the bulletin file for writing
  kBulletinWrite = 303,       // writing the bulletin's lines
  kBulletinStamp = 304,       // building the stamp line

  // Logon screen writer.
  kLogonOpenList = 311,    // opening temp2.dat for reading
  kLogonOpenScreen = 312,  // opening the logon screen file for writing
  kLogonWrite = 313,       // writing the logon screen's lines
  kLogonStamp = 314,       // building the stamp line
  kLogonDeleteList = 315,  // deleting temp2.dat

  // Publishing and clean-up.
  kClearStagingBulletin = 401,   // removing an old bulletin from the staging directory
  kClearStagingLogon = 402,      // removing an old logon screen from the staging directory
  kClearStagingWorkFiles = 403,  // removing a temp.dat or temp2.dat that is not a plain file
  kStaleDeleteList = 411,        // deleting the empty temp2.dat
  kStaleBulletin = 412,          // the command removing the bulletin from the display directory
  kStaleLogon = 413,             // the command removing the logon screen from the display directory
  kFinishDeleteRaw = 421,        // deleting temp.dat at the end of the run
  kFinishDeleteFiltered = 422,   // deleting temp2.dat at the end of the run
  kPublishBulletin = 423,        // copying the bulletin into the display directory
  kPublishLogon = 424,           // copying the logon screen into the display directory
};

}  // namespace filescreens
