// The subcommands' option tables: each row in the usage, parsed as the table says, and
// nothing outside the tables taken.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "values/Failure.h"

namespace kvhost {
namespace {

// Builds the start of an option's usage row: two spaces, the name and, for an option with an
// argument, a space and the argument's placeholder.
std::string Synopsis(const Option& option) {
  return std::string("  ") + option.name +
         (option.argument ? std::string(" ") + option.argument : "");
}

// The shortest command line that gives the option: the name alone for a flag, the name and a dummy
// value "x" for one that takes an argument.
std::vector<std::string> WithValue(const Option& option) {
  if (!option.argument) return {option.name};
  return {option.name, "x"};
}

TEST(OptionTable, EveryOptionOfEveryCommandIsInItsUsage) {
  // With no subcommands the loops of these tests would run zero times and pass, so the list must
  // hold something first.
  ASSERT_FALSE(Subcommands().empty());
  for (const Subcommand* command : Subcommands()) {
    const std::string usage = UsageText(*command);
    // The synopsis must be followed by a space or a line end. Otherwise a row for --scans would
    // also count as the row for an option named --scan.
    for (const OptionTable& table : {command->options, kSharedOptions})
      for (const Option& option : table)
        EXPECT_TRUE(usage.find(Synopsis(option) + " ") != std::string::npos ||
                    usage.find(Synopsis(option) + "\n") != std::string::npos)
            << command->name << " usage lacks " << option.name << "\n"
            << usage;
    EXPECT_NE(ProgramUsage().find(std::string("  ") + command->name + " "), std::string::npos)
        << command->name;
  }
}

TEST(OptionTable, EveryCommandTakesEverySharedOption) {
  for (const Subcommand* command : Subcommands())
    for (const Option& option : kSharedOptions) {
      // The value "x" has to be taken even by options that expect a number or a word from a list:
      // parsing only stores the text, and the code that reads the value judges it.
      const Arguments arguments(WithValue(option), *command);
      EXPECT_TRUE(arguments.Has(option.name)) << command->name << " " << option.name;
      if (option.argument) {
        EXPECT_EQ(arguments.Value(option.name), "x");
      }
    }
}

TEST(OptionTable, EveryOwnOptionParsesAsItsRowSays) {
  for (const Subcommand* command : Subcommands())
    for (const Option& option : command->options) {
      const Arguments arguments(WithValue(option), *command);
      EXPECT_TRUE(arguments.Has(option.name)) << command->name << " " << option.name;
      if (option.argument) {
        // The name is the last word, so no value follows it, and that has to be refused rather
        // than read as an empty value.
        EXPECT_THROW(Arguments({option.name}, *command), UsageError) << option.name;
        // The joined form --name=y must give the same kind of value as two separate words, without
        // the equals sign.
        const Arguments joined({std::string(option.name) + "=y"}, *command);
        EXPECT_EQ(joined.Value(option.name), "y");
        // Given twice, a repeatable option keeps both values; for any other the second one is an
        // error, so neither value silently wins.
        const std::vector<std::string> twice = {option.name, "a", option.name, "b"};
        if (option.repeated) {
          EXPECT_EQ(Arguments(twice, *command).Values(option.name).size(), 2U);
        } else {
          EXPECT_THROW(Arguments(twice, *command), UsageError) << option.name;
        }
      } else {
        // A flag has no place for a value, so even "=1" is refused instead of being dropped.
        EXPECT_THROW(Arguments({std::string(option.name) + "=1"}, *command), UsageError);
      }
    }
}

TEST(OptionTable, OptionNamesAreUniquePerCommand) {
  for (const Subcommand* command : Subcommands()) {
    // One set holds the command's own names and the shared ones, so an own option that hides a
    // shared one fails too. It starts empty for each command, which lets two commands use the same
    // name.
    std::set<std::string> seen;
    for (const OptionTable& table : {command->options, kSharedOptions})
      for (const Option& option : table)
        EXPECT_TRUE(seen.insert(option.name).second) << command->name << " " << option.name;
  }
}

TEST(OptionTable, AnOptionOutsideTheTablesIsRefused) {
  for (const Subcommand* command : Subcommands()) {
    try {
      const Arguments arguments({"--frobnicate"}, *command);
      ADD_FAILURE() << command->name << " took --frobnicate";
    } catch (const UsageError& e) {
      EXPECT_STREQ(e.what(), "unknown option --frobnicate");
    }
  }
  // A program asking for an option its table lacks is a fault, not an empty answer.
  const Arguments none({}, kTagsSubcommand);
  // The name is checked against the command's table before the given words are looked at, so a
  // misspelt query in the program cannot pass for an option the user left out.
  EXPECT_THROW(none.Has("--trend"), std::logic_error);
  EXPECT_THROW(none.Value("--no-such"), std::logic_error);
}

TEST(OptionTable, OperandsStayInOrder) {
  // The 2 belongs to --scans and so is no operand. The "--" is kept as an operand itself, and the
  // words on both sides of it stay in their order.
  const Arguments arguments({"a.toml", "--scans", "2", "b", "--", "c"}, kRunSubcommand);
  EXPECT_EQ(arguments.Operands(), (std::vector<std::string>{"a.toml", "b", "--", "c"}));
  EXPECT_EQ(arguments.Number("--scans", 0, 1), 2);
}

}  // namespace
}  // namespace kvhost
