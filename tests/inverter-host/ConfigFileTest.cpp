// The configuration reader: what it refuses, with file and line, and what it takes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "config/ConfigFile.h"
#include "values/Failure.h"

namespace kvhost {
namespace {

const std::string kLine = "[line]\nport = \"COM1\"\n";
const std::string kInverter = "[[inverter]]\nentry = 1\ntype = \"E500\"\nstation = 1\n";

// Gives the message of the Failure that ReadConfigText throws, or "taken" when it throws none.
// Each expected refusal begins with "c.toml", so "taken" can't match one by chance. An exception
// of another type is not caught here and fails the calling test.
std::string Refusal(const std::string& text) {
  try {
    ReadConfigText(text, "c.toml");
  } catch (const Failure& e) {
    return e.what();
  }
  return "taken";
}

TEST(ConfigFile, RefusesWhatItCannotUseWithFileAndLine) {
  struct Case {
    const char* name;
    std::string text;
    const char* refusal;  // the start of the message
  };
  // A key belongs to the table opened last, so text added straight after kLine is still in [line],
  // while text after kInverter is in that inverter. Keys of the top level, such as tags, have to
  // come before the first header. In the line-break case the doubled backslash leaves an escape
  // for the reader to decode: the file keeps its one line for the tag, but the address in the
  // message holds a real line feed. A file with no inverter has no line to point at, so that
  // message carries the file name alone.
  const Case cases[] = {
      {"a lone UTF-8 lead byte", "'\xe0'", "c.toml:1: "},
      {"a byte no UTF-8 has", "'\xff'", "c.toml:1: "},
      {"arrays nested 20,000 deep", "a = " + std::string(20000, '['), "c.toml:1: "},
      {"inline tables nested deep",
       "a = " +
           [] {
             std::string t;
             // Gives 5,000 open tables in 15,000 bytes, none of them closed. The reader has to
             // answer with a Failure; running out of stack would end the whole test program.
             for (int i = 0; i < 5000; ++i) t += "{b=";
             return t;
           }(),
       "c.toml:1: "},
      {"a misspelt key", "tags = []\n[line]\nbuad = 9600\n" + kInverter,
       "c.toml:3: unknown key 'buad' in [line] (did you mean 'baud'?)"},
      {"a misspelt section", kLine + "[protocl]\ntimeout = 1\n" + kInverter,
       "c.toml:3: unknown section [protocl] (did you mean [protocol]?)"},
      {"a key at the top", "taggs = []\n" + kLine + kInverter,
       "c.toml:1: unknown key 'taggs' (did you mean 'tags'?)"},
      {"a key of an inverter", kLine + kInverter + "stationn = 2\n",
       "c.toml:7: unknown key 'stationn' in [[inverter]] (did you mean 'station'?)"},
      {"a key of a tag", "tags = [{ nmae = \"a\", address = \"STS0\" }]\n" + kLine + kInverter,
       "c.toml:1: unknown key 'nmae' of a tag (did you mean 'name'?)"},
      {"a name with '='", "tags = [{ name = \"a=b\", address = \"STS0\" }]\n" + kLine + kInverter,
       "c.toml:1: tag name 'a=b': '='"},
      {"an address with a line break",
       "tags = [{ name = \"x\", address = \"STS0\\nEvil = FRE_SET0\" }]\n" + kLine + kInverter,
       "c.toml:1: tag x: address 'STS0\nEvil = FRE_SET0': a byte \\x0a"},
      {"a name starting '#'",
       "tags = [{ name = \"#x\", address = \"STS0\" }]\n" + kLine + kInverter,
       "c.toml:1: tag name '#x': '#'"},
      {"an empty name", "tags = [{ name = \"\", address = \"STS0\" }]\n" + kLine + kInverter,
       "c.toml:1: tag name '': an empty name"},
      {"a name starting '['",
       "tags = [{ name = \"[x\", address = \"STS0\" }]\n" + kLine + kInverter,
       "c.toml:1: tag name '[x': '['"},
      {"an address with a blank", "tags = [\"STS 0\"]\n" + kLine + kInverter, "c.toml:1: tag name"},
      {"a name twice",
       "tags = [\n\"STS0\",\n{ name = \"STS0\", address = \"MODE0\" }]\n" + kLine + kInverter,
       "c.toml:3: tag name 'STS0' given twice"},
      {"a tag that is a number", "tags = [1]\n" + kLine + kInverter, "c.toml:1: a tag is"},
      {"a baud rate that is text", "[line]\nbaud = \"fast\"\n" + kInverter,
       "c.toml:2: baud must be a whole number"},
      {"no inverter", kLine, "c.toml: no [[inverter]]"},
      {"[line] not a table", "line = 1\n" + kInverter, "c.toml:1: [line] must be a table"},
      {"an rs485 mode it does not know", kLine + "rs485 = \"on\"\n" + kInverter,
       "c.toml:3: rs485 'on': \"off\", \"kernel\" or \"rts\""},
      {"an empty rs485 mode", kLine + "rs485 = \"\"\n" + kInverter,
       "c.toml:3: rs485 '': \"off\", \"kernel\" or \"rts\""},
      {"an rs485 mode that is no text", kLine + "rs485 = true\n" + kInverter,
       "c.toml:3: rs485 must be a text"},
      {"an rs485 delay too long", kLine + "rs485-delay-after = 101\n" + kInverter,
       "c.toml:3: rs485-delay-after must be a whole number from 0 to 100"},
      {"an rs485 delay below 0", kLine + "rs485-delay-before = -1\n" + kInverter,
       "c.toml:3: rs485-delay-before must be a whole number from 0 to 100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string refusal = Refusal(c.text);
    // A search with rfind from position 0 can match only at the start, so 0 means that the message
    // begins with the expected text, and a mismatch gives npos.
    EXPECT_EQ(refusal.rfind(c.refusal, 0), 0u) << refusal;
  }
}

TEST(ConfigFile, TakesAWholeConfiguration) {
  const ConfigFile config = ReadConfigText(
      "tags = [ { name = \"speed1\", address = \"FRE_OUTPUT1:0\" }, \"DEVICELINK1:\" ]\n"
      "[line]\nport = \"COM2\"\nbaud = 9600\ndata-bits = 7\nparity = \"odd\"\nstop-bits = 1\n"
      "device = \"/dev/ttyUSB0\"\n"
      "[protocol]\ntimeout = 300\ninterval = 200\nread-retry = 2\nwrite-retry = 3\n"
      "[[inverter]]\nentry = 1\ntype = \"E500\"\nstation = \"+32\"\n",
      "c.toml");
  EXPECT_STREQ(config.plan->line.port, "COM2");
  EXPECT_EQ(config.plan->line.baud, 9600);
  EXPECT_EQ(config.plan->line.dataBits, 7);
  // The word "odd" is turned into the single letter the plan holds.
  EXPECT_EQ(config.plan->line.parity, 'O');
  EXPECT_EQ(config.plan->line.stopBits, 1);
  EXPECT_EQ(config.plan->params.readRetry, 2);
  EXPECT_EQ(config.plan->params.writeRetry, 3);
  // Asserted, not just expected, because devices[0] is read next; the tag count below is asserted
  // for the same reason.
  ASSERT_EQ(config.plan->deviceCount, 1);
  // The station was given as text and reaches the plan unchanged, with its plus sign.
  EXPECT_STREQ(config.plan->devices[0].address, "+32");
  EXPECT_EQ(config.devicePath, "/dev/ttyUSB0");
  ASSERT_EQ(config.tags.size(), 2u);
  EXPECT_EQ(config.tags[0].name, "speed1");
  // A bare string serves as the tag's name, and the origin keeps the file and line for later
  // messages about that tag.
  EXPECT_EQ(config.tags[1].name, "DEVICELINK1:");
  EXPECT_EQ(config.tags[1].origin, "c.toml:1");
  // Without an rs485 key no kernel setting is made at all, not even "off".
  EXPECT_TRUE(config.kernelSettings.empty());
}

// The transmitter keys become the channel's kernel settings, as the kernel names their values.
TEST(ConfigFile, TakesTheRs485TransmitterAsKernelSettings) {
  using Settings = std::vector<std::pair<std::string, std::string>>;
  // The settings are compared as a vector of pairs, so their order counts as well as their text:
  // the mode first, then the delay before, then the delay after. The delays 0 and 100 are the two
  // ends of the range that the refusal test names.
  struct Case {
    const char* keys;
    Settings settings;
  };
  const Case cases[] = {
      {"rs485 = \"off\"\n", {{"KORVADINE_RS485", "off"}}},
      {"rs485 = \"rts\"\n", {{"KORVADINE_RS485", "rts"}}},
      {"rs485 = \"kernel\"\nrs485-delay-before = 0\nrs485-delay-after = 100\n",
       {{"KORVADINE_RS485", "kernel"},
        {"KORVADINE_RS485_DELAY_BEFORE_MS", "0"},
        {"KORVADINE_RS485_DELAY_AFTER_MS", "100"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const ConfigFile config = ReadConfigText(kLine + c.keys + kInverter, "c.toml");
    EXPECT_EQ(config.kernelSettings, c.settings);
  }
}

// 100,000 tags: the names are checked through a hash set and the reader stops at the kernel's
// most (a quadratic check took minutes; BENCHMARKS.md has the time).
TEST(ConfigFile, RefusesMoreTagsThanTheKernelTakesAtTheFirstOneTooMany) {
  std::string text = "tags = [\n";
  // Every name is different, so the refusal can't come from a name given twice.
  for (int i = 0; i < 100000; ++i)
    text += "{ name = \"t" + std::to_string(i) + "\", address = \"STS0\" },\n";
  text += "]\n" + kLine + kInverter;
  EXPECT_EQ(Refusal(text).rfind("c.toml:4098: more than 4096 tags", 0), 0u) << Refusal(text);
  std::string most = "tags = [\n";
  // Exactly 4096 tags must still be taken, which pins the limit from the other side.
  for (int i = 0; i < 4096; ++i)
    most += "{ name = \"t" + std::to_string(i) + "\", address = \"STS0\" },\n";
  most += "]\n" + kLine + kInverter;
  EXPECT_EQ(ReadConfigText(most, "c.toml").tags.size(), 4096u);
}

}  // namespace
}  // namespace kvhost
