#pragma once
// Parameterised tests name their cases after what the case is about, so the
// names read well in `ctest -N` and stay the same from build to build (the
// default would print the parameter's bytes).
#include <cctype>
#include <string>
#include <string_view>

namespace test_support {

// "admob,unity" -> "Admob_Unity": letters and digits kept, every other run of
// characters one underscore, each word capitalised.
inline std::string CaseName(std::string_view text, std::string_view ifEmpty = "None") {
  std::string out;
  bool wordStart = true;
  for (char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      if (wordStart && !out.empty()) out += '_';
      out += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
      wordStart = false;
    } else {
      wordStart = true;
    }
  }
  return out.empty() ? std::string(ifEmpty) : out;
}

}  // namespace test_support
