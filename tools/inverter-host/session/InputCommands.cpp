// The commands typed while channels run: parsed into words and checked, with their help text.
#include "session/InputCommands.h"

#include <sstream>

#include "values/Failure.h"
#include "values/NumberText.h"

namespace kvhost {
namespace {

// Turns one typed line into an InputCommand; nothing is carried out here. ParseInput splits the
// line at white space, picks a branch by the first word, and checks the word count and the number
// ranges where the verb takes arguments. The verbs that write go through Write, which has Value
// check the value and keeps it as text. A line that cannot be read ends in a UsageError, while a
// blank line or one starting with # gives a command of kind Nothing.
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The count includes the verb itself: "freq inv1.set 30.5" has three words.
void Expect(const std::vector<std::string>& words, size_t count, const char* usage) {
  if (words.size() != count) throw UsageError(std::string("usage: ") + usage);
}

constexpr double kMostSeconds = 3600;
// Small enough for the cast to int in ParseInput to lose nothing.
constexpr int64_t kMostScans = 100000;

// A value to write: a finite number, or a word the kernel reads itself (on, off, 0x1F).
std::string Value(const std::string& text) {
  // Signs are dropped and letters lowered, so that "-INF" and "+Infinity" meet the comparisons
  // below.
  std::string word;
  for (const char c : text)
    if (c != '+' && c != '-') word += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  // The letters of "nan" and "inf" are outside this set, so those words do not count as numeric
  // and need their own test. "on" and "0x1F" pass for the same reason.
  const bool numeric = text.find_first_not_of("0123456789+-.eE") == std::string::npos;
  if ((numeric && !ReadFinite(text)) || word == "nan" || word == "inf" || word == "infinity")
    throw UsageError("value '" + text + "' is not a finite number");
  return text;
}

InputCommand Write(const std::string& tag, const std::string& value) {
  InputCommand command;
  command.kind = InputKind::Write;
  command.tag = tag;
  command.value = Value(value);
  return command;
}

}  // namespace

InputCommand ParseInput(const std::string& line) {
  const std::vector<std::string> words = Words(line);
  InputCommand command;
  // words[0][0] exists, as >> never yields an empty word.
  if (words.empty() || words[0][0] == '#') return command;
  const std::string& verb = words[0];
  if (verb == "freq") {
    Expect(words, 3, "freq TAG HZ");
    return Write(words[1], words[2]);
  }
  if (verb == "mode") {
    Expect(words, 3, "mode TAG N (0 computer link, 1 external, 2 PU)");
    return Write(words[1], words[2]);
  }
  if (verb == "fwd" || verb == "rev" || verb == "stop") {
    Expect(words, 2, "fwd|rev|stop TAG");
    return Write(words[1], verb == "fwd" ? "2" : verb == "rev" ? "4" : "0");
  }
  if (verb == "write") {
    Expect(words, 3, "write TAG VALUE");
    return Write(words[1], words[2]);
  }
  if (verb == "wait") {
    Expect(words, 2, "wait SECONDS");
    command.kind = InputKind::Wait;
    command.seconds = RealIn(words[1], 0, kMostSeconds, "wait: seconds");
    return command;
  }
  if (verb == "scans") {
    Expect(words, 2, "scans N");
    command.kind = InputKind::WaitScans;
    command.scans = static_cast<int>(WholeIn(words[1], 1, kMostScans, "scans: N"));
    return command;
  }
  if (verb == "show") command.kind = InputKind::Show;
  if (verb == "devices") command.kind = InputKind::Devices;
  if (verb == "quit" || verb == "exit") command.kind = InputKind::Quit;
  if (verb == "help") command.kind = InputKind::Help;
  // Blank lines and comments have returned already, so Nothing here means that no verb matched.
  if (command.kind == InputKind::Nothing)
    throw UsageError("unknown command '" + verb + "' (try help)");
  return command;
}

// A verb added to ParseInput needs its line here too.
const char* InputHelp() {
  return "  freq TAG HZ      set frequency, e.g. freq inv1.set 30.5\n"
         "  mode TAG N       operation mode: 0 computer link, 1 external, 2 PU\n"
         "  fwd TAG          run forward     rev TAG  run reverse     stop TAG  stop\n"
         "  write TAG VALUE  any writable tag, in the unit shown\n"
         "  wait SECONDS     hold the following commands for a while\n"
         "  scans N          hold them until every channel has done N more scans\n"
         "  show             the tables now      devices  the devices' link state and counters\n"
         "  quit             end the run\n";
}

}  // namespace kvhost
