/*
 * Upper-cases a copy byte by byte, so the length stays the same and the argument is untouched.
 */
#include "platform/letter_case.h"

namespace filescreens {

std::string upper_case(const std::string& s) {
  std::string result = s;
  for (char& c : result) c = upper_case_byte(c);
  return result;
}

std::string ascii_upper(const std::string& s) {
  std::string result = s;
  for (char& c : result) c = ascii_upper_byte(c);
  return result;
}

}  // namespace filescreens
