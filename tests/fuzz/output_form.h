// output_form.h -- the form of what the dialogue writes into a redirected
// standard output: UTF-8 text, CR LF line ends, and the last line that each
// ending of the program leaves.
#pragma once
#include <array>
#include <cstddef>
#include <string_view>

namespace fuzzing {

// ---------------------------------------------------------------- encoding

// Well-formed UTF-8: no stray continuation byte, no overlong form, no
// surrogate, nothing above U+10FFFF.
// Example: isUtf8("\xce\xa9n=") == true; isUtf8("\xc0\xaf") == false.
inline bool isUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      value = (value << 6) | (next & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

// Every line feed follows a carriage return and every carriage return is
// followed by a line feed. Example: lineEndsAreCrLf("a\r\nb") == true,
// lineEndsAreCrLf("a\nb") == false.
inline bool lineEndsAreCrLf(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
    if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) return false;
  }
  return true;
}

// ---------------------------------------------------------------- last lines

// The complete line that ends the text (without its CR LF), or an empty
// view with `complete` false when the text does not end with a line end.
struct LastLine {
  bool complete = false;
  std::string_view text;
  std::string_view before;  // everything in front of that line
};

inline LastLine lastLine(std::string_view text) {
  if (!text.ends_with("\r\n")) return {};
  text.remove_suffix(2);
  const std::size_t start = text.rfind('\n');
  if (start == std::string_view::npos) return {true, text, {}};
  return {true, text.substr(start + 1), text.substr(0, start + 1)};
}

inline constexpr std::string_view continueQuestion = "Se vuoi continuare premi s, se no altro? ";

// Example: "...\r\nSe vuoi continuare premi s, se no altro? n\r\n".
inline bool endsWithContinueAnswer(std::string_view text) {
  const LastLine last = lastLine(text);
  return last.complete && last.text.starts_with(continueQuestion);
}

// The one-line report: "<message> in line <n> of module <8 characters> at
// address <4 hex>:<4 hex>".
// Example: "Division by zero in line 1 of module PASSABND at address 1A2B:0041".
inline bool isReport(std::string_view line) {
  static constexpr std::array<std::string_view, 10> messages = {
      "Illegal function call", "Overflow",         "Subscript out of range",
      "Division by zero",      "Device timeout",   "Device fault",
      "Out of paper",          "Device I/O error", "Input past end of file",
      "Device unavailable"};
  auto take = [&line](std::string_view part) {
    if (!line.starts_with(part)) return false;
    line.remove_prefix(part.size());
    return true;
  };
  auto takeDigits = [&line](std::size_t least, std::size_t most, std::string_view digits) {
    std::size_t count = 0;
    while (count < line.size() && count < most && digits.find(line[count]) != std::string_view::npos) {
      ++count;
    }
    line.remove_prefix(count);
    return count >= least;
  };
  bool known = false;
  for (std::string_view message : messages) {
    if (line.starts_with(message) && line.substr(message.size()).starts_with(" in line ")) {
      line.remove_prefix(message.size());
      known = true;
      break;
    }
  }
  if (!known || !take(" in line ") || !takeDigits(1, 5, "0123456789") || !take(" of module ")) {
    return false;
  }
  if (line.size() < 8 || line.substr(0, 8).find(' ') != std::string_view::npos) return false;
  line.remove_prefix(8);
  constexpr std::string_view hex = "0123456789ABCDEF";
  return take(" at address ") && takeDigits(4, 4, hex) && take(":") && takeDigits(4, 4, hex) &&
         line.empty();
}

inline bool endsWithReport(std::string_view text) {
  const LastLine last = lastLine(text);
  return last.complete && isReport(last.text);
}

// At the end of the input the report closes the line of the question that
// waited: that line ends with the prompt's "? " and nothing typed.
inline bool reportFollowsQuestion(std::string_view text) {
  const LastLine report = lastLine(text);
  const LastLine question = lastLine(report.before);
  return question.complete && question.text.ends_with("? ");
}

}  // namespace fuzzing
