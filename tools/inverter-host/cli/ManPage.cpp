// The manual page and bash completion, from the same tables as the usage texts.
#include "cli/ManPage.h"

#include "cli/Commands.h"

namespace kvhost {
namespace {

// Text as roff shows it: backslashes and hyphens escaped, no line taken for a request.
std::string Roff(const std::string& text) {
  std::string out;
  bool lineStart = true;
  for (const char c : text) {
    // The zero-width \& goes in front of the character, so ".toml" at the start of a line is
    // written as "\&.toml" and prints as text.
    if (lineStart && (c == '.' || c == '\'')) out += "\\&";
    if (c == '\\')
      out += "\\\\";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
    lineStart = c == '\n';
  }
  return out;
}

// Help texts are broken to fit the columns of the usage text; here "library\nsearch path" becomes
// "library search path" and roff fills the lines itself.
std::string OneLine(const std::string& text) {
  std::string line = text;
  for (char& c : line)
    if (c == '\n') c = ' ';
  return line;
}

std::string OptionItems(const OptionTable& table) {
  std::string text;
  for (const Option& option : table) {
    text += ".TP\n.B " + Roff(option.name) + "\n";
    // Overwrites the newline just written, so the argument joins the name on the .B line that .TP
    // takes as its tag. The \fI and \fR are added outside Roff, which would double their
    // backslashes.
    if (option.argument) text.back() = ' ', text += "\\fI" + Roff(option.argument) + "\\fR\n";
    text += Roff(OneLine(option.help)) + (option.repeated ? " (may be repeated)" : "") + "\n";
  }
  return text;
}

// The text has to end in a newline: without it .fi would sit at the end of the last line, be
// printed as text and leave filling switched off.
std::string Preformatted(const std::string& text) {
  return ".PP\n.nf\n" + Roff(text) + ".fi\n";
}

std::string Words(const OptionTable& table) {
  std::string words;
  for (const Option& option : table) words += std::string(words.empty() ? "" : " ") + option.name;
  return words;
}

}  // namespace

std::string ManPage() {
  std::string page =
      ".TH INVERTER\\-HOST 1 \"\" \"Korvadine " KV_HOST_VERSION
      "\" \"User Commands\"\n"
      ".SH NAME\ninverter\\-host \\- a SCADA host for the Korvadine inverter driver\n"
      ".SH SYNOPSIS\n.B inverter\\-host\n\\fICOMMAND\\fR [\\fIoptions\\fR] [\\fIarguments\\fR]\n"
      ".br\n.B inverter\\-host\n\\-\\-help | \\-\\-version\n"
      ".SH DESCRIPTION\nIt loads the driver library by path and reaches it only through its "
      "exports; the kernel and wizard libraries come from \\fB\\-\\-host\\-libs\\fR.\n";
  page += ".SH COMMANDS\n";
  // An empty table gets no heading, and a null exit status none either: the general one has its
  // own section at the end of the page.
  for (const Subcommand* command : Subcommands()) {
    page += ".SS " + Roff(std::string(command->name) + " " + command->operands) + "\n";
    page += Roff(command->summary) + ".\n" + Preformatted(command->description);
    if (command->options.count) page += ".PP\nOptions:\n" + OptionItems(command->options);
    if (command->polling.count) page += ".PP\nPolling options:\n" + OptionItems(command->polling);
    if (command->exitStatus) page += ".PP\nExit status:\n" + Preformatted(command->exitStatus);
    page += ".PP\nExamples:\n" + Preformatted(command->examples);
  }
  page += ".SH OPTIONS OF EVERY COMMAND\n" + OptionItems(kSharedOptions);
  page +=
      ".SH EXIT STATUS\n0 done; 1 a failure, named on standard error; 2 a command line the "
      "program cannot use; \\fBrun\\fR also 130 after Ctrl\\-C and 143 after SIGTERM.\n";
  return page;
}

std::string BashCompletion() {
  // "help" is put in by hand, since it has no row in Subcommands().
  std::string commands = "help";
  std::string cases;
  for (const Subcommand* command : Subcommands()) {
    commands += std::string(" ") + command->name;
    // Words answers an empty string for an empty table; the extra blank is dropped when compgen
    // splits the list.
    cases += std::string("    ") + command->name + ") options=\"" + Words(command->options) + " " +
             Words(command->polling) + " " + Words(kSharedOptions) + "\" ;;\n";
  }
  // Joins the options that take a value into one case pattern such as "--answers|--from"; a name
  // listed twice does no harm there.
  std::string valued;
  for (const Subcommand* command : Subcommands())
    for (const OptionTable& table : {command->options, command->polling})
      for (const Option& option : table)
        if (option.argument) valued += std::string(valued.empty() ? "" : "|") + option.name;
  // The '|' is unconditional here because configure's table has already put names into valued; a
  // pattern starting with '|' would be a syntax error in bash.
  for (const Option& option : kSharedOptions)
    if (option.argument) valued += std::string("|") + option.name;
  // The arms for --parity, --baud, --stop-bits and --data-bits must stay ahead of the valued arm,
  // which holds the same names: bash takes the first match, and they would otherwise offer file
  // names. Their word lists are written by hand and have to follow the help in the shared option
  // table.
  return "# bash completion for inverter-host, written by 'inverter-host help --completion'\n"
         "_inverter_host() {\n"
         "  local current=${COMP_WORDS[COMP_CWORD]} previous=${COMP_WORDS[COMP_CWORD-1]}\n"
         "  if [ \"$COMP_CWORD\" -eq 1 ]; then\n"
         "    COMPREPLY=($(compgen -W \"" +
         commands +
         " --help --version\" -- \"$current\"))\n"
         "    return\n"
         "  fi\n"
         "  case $previous in\n"
         "    --parity) COMPREPLY=($(compgen -W \"none even odd\" -- \"$current\")); return ;;\n"
         "    --baud) COMPREPLY=($(compgen -W \"1200 2400 4800 9600 19200 38400 57600 115200\" "
         "-- \"$current\")); return ;;\n"
         "    --stop-bits) COMPREPLY=($(compgen -W \"1 2\" -- \"$current\")); return ;;\n"
         "    --data-bits) COMPREPLY=($(compgen -W \"7 8\" -- \"$current\")); return ;;\n"
         "    " +
         valued +
         ") COMPREPLY=($(compgen -f -- \"$current\")); return ;;\n"
         "  esac\n"
         "  local options=\n"
         "  case ${COMP_WORDS[1]} in\n" +
         cases +
         "  esac\n"
         "  if [[ $current == -* ]]; then\n"
         "    COMPREPLY=($(compgen -W \"$options\" -- \"$current\"))\n"
         "  else\n"
         "    COMPREPLY=($(compgen -f -- \"$current\"))\n"
         "  fi\n"
         "}\n"
         "complete -F _inverter_host inverter-host\n";
}

}  // namespace kvhost
