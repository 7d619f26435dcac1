// The serial line's answers taken and checked one by one, with the help text of each.
#include "LineAnswers.h"

#include <charconv>
#include <iterator>

#include "line/LineBytes.h"

namespace kv::wizard {
namespace {

// The speeds the inverters take (Pr.118 = 48, 96, 192).
constexpr int32_t kInverterBauds[] = {4800, 9600, 19200};

// Ties the word a person types to the letter kept in `SerialLine`. `TakeParity` reads the table
// one way and `ParityName` the other.
struct ParityWord {
  const char* name;
  char letter;
};
constexpr ParityWord kParityWords[] = {{"none", 'N'}, {"even", 'E'}, {"odd", 'O'}};

// Changes ASCII letters only, whatever the locale; other bytes pass through.
std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::optional<int32_t> Whole(const std::string& text) {
  int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // The number must fill the whole text: "9600x", " 9600", "+9600", an empty answer and a value
  // too large for int32_t all give nullopt.
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

}  // namespace

// Empty, 0 and '?' mean "no value". Anything else is kept without a check, so a baud of 2400
// already in the line stays 2400.
SerialLine DefaultedLine(SerialLine line) {
  if (line.port.empty()) line.port = "COM1";
  if (line.baud == 0) line.baud = 19200;
  if (line.dataBits == 0) line.dataBits = 8;
  if (line.parity == '?') line.parity = 'E';
  if (line.stopBits == 0) line.stopBits = 2;
  return line;
}

std::optional<std::string> TakePort(const std::string& answer, SerialLine& line) {
  if (answer.empty() || answer.size() > kLinePortCapacity ||
      answer.find_first_of(" \t") != std::string::npos)
    return "'" + answer + "' is not a port name: 1 to " + std::to_string(kLinePortCapacity) +
           " characters without blanks, e.g. COM1";
  // The line changes only once the answer has passed, here as in the other Take functions, so a
  // refused answer leaves the earlier value in place and the question can be asked again.
  line.port = answer;
  return std::nullopt;
}

std::optional<std::string> TakeBaud(const std::string& answer, SerialLine& line) {
  const std::optional<int32_t> baud = Whole(answer);
  // An answer that is not a number leaves `baud` empty, matches no entry and gets the same refusal
  // as an unlisted rate such as 2400.
  for (int32_t allowed : kInverterBauds)
    if (baud && *baud == allowed) {
      line.baud = allowed;
      return std::nullopt;
    }
  return "'" + answer + "' is not a baud rate of the inverters: " + BaudChoices();
}

std::optional<std::string> TakeDataBits(const std::string& answer, SerialLine& line) {
  const std::optional<int32_t> bits = Whole(answer);
  if (!bits || (*bits != 7 && *bits != 8))
    return "'" + answer + "' data bits: the inverters use 7 or 8";
  line.dataBits = *bits;
  return std::nullopt;
}

std::optional<std::string> TakeParity(const std::string& answer, SerialLine& line) {
  const std::string word = Lower(answer);
  // Either the full word or its single letter will do, in any case: "Even", "e" and "E" all store
  // 'E'. The length test keeps "ev" from passing on its first letter and an empty answer from
  // matching.
  for (const ParityWord& parity : kParityWords)
    if (word == parity.name ||
        (word.size() == 1 && word[0] == Lower(std::string(1, parity.letter))[0])) {
      line.parity = parity.letter;
      return std::nullopt;
    }
  return "'" + answer + "' is not a parity: none, even or odd";
}

std::optional<std::string> TakeStopBits(const std::string& answer, SerialLine& line) {
  // Lowered so that "One" and "TWO" are taken like "one" and "two".
  const std::string word = Lower(answer);
  if (word == "1" || word == "one")
    line.stopBits = 1;
  else if (word == "2" || word == "two")
    line.stopBits = 2;
  else
    return "'" + answer + "' stop bits: 1 or 2";
  return std::nullopt;
}

std::string BaudChoices() {
  std::string text;
  // The separator comes from the position: none before the first, " or " before the last, ", "
  // between. A rate added to the table therefore shows up in the refusal and the help without a
  // change here.
  for (size_t i = 0; i < std::size(kInverterBauds); ++i)
    text += (i == 0                               ? ""
             : i + 1 == std::size(kInverterBauds) ? " or "
                                                  : ", ") +
            std::to_string(kInverterBauds[i]);
  return text;
}

std::string ParityName(char letter) {
  for (const ParityWord& parity : kParityWords)
    if (parity.letter == letter) return parity.name;
  // A letter outside the table, such as the '?' of an unset parity, is named "even", in line with
  // the 'E' that `DefaultedLine` fills in.
  return "even";
}

std::string PortHelp() {
  return "the port of the RS-485 line, COM1 to COM256, or a device path of up to 10 characters; "
         "on POSIX 'run --port COM1=/dev/ttyUSB0' names the device a COM port stands for";
}

std::string BaudHelp() {
  // Built from the table `TakeBaud` checks against, so the help names the rates that are accepted.
  return "the line's speed, the inverters' Pr.118: " + BaudChoices() +
         " bit/s (19200 at the factory)";
}

std::string DataBitsHelp() {
  return "data bits, as the inverters' Pr.119 sets them: 8 (factory) or 7";
}

std::string ParityHelp() {
  return "parity, the inverters' Pr.120: none, even (factory) or odd";
}

std::string StopBitsHelp() {
  return "stop bits, as the inverters' Pr.119 sets them: 2 (factory) or 1";
}

}  // namespace kv::wizard
