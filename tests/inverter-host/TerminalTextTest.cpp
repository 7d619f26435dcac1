// The one escape of text shown on a terminal, and the host program's table through it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tools/common/TerminalText.h"
#include "views/Table.h"

namespace kvhost {
namespace {

using kvtools::TerminalLines;
using kvtools::TerminalText;

TEST(TerminalText, ControlsAndEscapeSequencesBecomeVisible) {
  struct Case {
    const char* name;
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"plain", "speed1 30.00 Hz", "speed1 30.00 Hz"},
      {"title and clear", "\x1b]0;pwned\x07\x1b[2J", "\\x1b]0;pwned\\x07\\x1b[2J"},
      {"line break", "a\nb\r", "a\\x0ab\\x0d"},
      {"NUL and delete", std::string("a\0\x7f", 3), "a\\x00\\x7f"},
      {"C1 CSI",
       "a\xc2\x9b"
       "2J",
       "a\\u009b2J"},
      {"a raw CSI byte",
       "a\x9b"
       "2J",
       "a\\x9b2J"},
      {"direction override",
       "a\xe2\x80\xae"
       "b",
       "a\\u202eb"},
      {"UTF-8 kept", "\xe9\xa2\x91 \xc3\xbc", "\xe9\xa2\x91 \xc3\xbc"},
      {"cut UTF-8", "a\xe9\xa2", "a\\xe9\\xa2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TerminalText(c.text), c.shown);
  }
  // Line breaks and tabs pass through here, where TerminalText would turn the break into \x0a; the
  // escape byte is still made visible.
  EXPECT_EQ(TerminalLines("one\n\ttwo\x1b"), "one\n\ttwo\\x1b");
}

TEST(TerminalText, TheTableShowsNamesAndDeviceStatusEscaped) {
  ScanSnapshot snapshot;
  snapshot.number = 1;
  snapshot.name = "line\x1b[2J";
  KvTagRecord tag{};
  std::strcpy(tag.name, "\x1b]0;pwned\x07");
  std::strcpy(tag.address, "STS0");
  tag.quality = KV_QUALITY_GOOD;
  snapshot.tags.push_back(tag);
  // A NAK code byte of a peer, as the device status carries it.
  snapshot.deviceStatus = "entry 1, station 1, E500, up, NAK \x07\x1b: 1\n";
  snapshot.scanText = "failed: \x1b[31m";
  const std::string table = RenderTable(snapshot, 0);
  EXPECT_EQ(table.find('\x1b'), std::string::npos) << table;
  EXPECT_EQ(table.find('\x07'), std::string::npos) << table;
  EXPECT_NE(table.find("\\x1b]0;pwned\\x07"), std::string::npos) << table;
  EXPECT_NE(table.find("NAK \\x07\\x1b: 1"), std::string::npos) << table;
  EXPECT_NE(table.find("line\\x1b[2J"), std::string::npos) << table;
  // The tag is picked by its raw name, control bytes included, so the choice has to match the
  // record's name before the escape is applied.
  const std::string watch = RenderWatch(snapshot, {tag.name});
  EXPECT_EQ(watch.find('\x1b'), std::string::npos) << watch;
}

}  // namespace
}  // namespace kvhost
