// The channel's RS-485 transmitter settings as they reach the line: the mode and its delays, the
// channel's own form before the common one, and the values refused by name.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "hostlibs/kernel/LineTransmitter.h"
#include "kernel/parts/ScriptedChannel.h"

namespace kv::test {
namespace {

using Setting = std::pair<std::string, const char*>;

// Puts RS-485 settings in place, starts the scripted channel and checks either the serial settings
// the opener received or the refusal the start returned. The suffix here is "_7", from channel
// number 7, and turns a common setting name into the channel's own. Settings outlive a start, so
// the fixture clears all six names before each case and again when it is destroyed.
const std::string kOwn = std::string("_") + std::to_string(kScriptedChannel);
const std::string kMode = kernel::kRs485Setting;
const std::string kBefore = kernel::kRs485DelayBeforeSetting;
const std::string kAfter = kernel::kRs485DelayAfterSetting;

class LineTransmitter : public ScriptedChannelTest {
 protected:
  // The base destructor clears other settings but not these, so without this they would reach
  // later tests in the same process.
  ~LineTransmitter() override { Set(nullptr); }

  // Sets each of `settings`; with null, clears every form of the three.
  void Set(const std::vector<Setting>& settings) {
    for (const Setting& setting : settings) kernel::SetSetting(setting.first, setting.second);
  }
  void Set(std::nullptr_t) {
    for (const std::string& name : {kMode, kBefore, kAfter}) {
      kernel::SetSetting(name, nullptr);
      kernel::SetSetting(name + kOwn, nullptr);
    }
  }
};

TEST_F(LineTransmitter, TheSettingsReachTheLine) {
  struct Case {
    const char* name;
    std::vector<Setting> settings;
    SerialRs485 mode;
    uint32_t beforeMs;
    uint32_t afterMs;
    const char* line;  // as the start message names it
  };
  // In the last case "003" is read as 3, and the channel's own 100, the highest delay allowed,
  // wins over the common 1.
  const Case cases[] = {
      {"unset", {}, SerialRs485Off, 0, 0, "19200 8E2:"},
      {"off with delays", {{kMode, "off"}, {kAfter, "5"}}, SerialRs485Off, 0, 5, "19200 8E2:"},
      {"kernel", {{kMode, "kernel"}}, SerialRs485Kernel, 0, 0, "19200 8E2 rs485 kernel:"},
      {"rts", {{kMode, "rts"}}, SerialRs485Rts, 0, 0, "19200 8E2 rs485 rts:"},
      {"the channel's own",
       {{kMode, "rts"}, {kMode + kOwn, "kernel"}},
       SerialRs485Kernel,
       0,
       0,
       "19200 8E2 rs485 kernel:"},
      {"delays",
       {{kMode, "kernel"}, {kBefore, "003"}, {kAfter, "1"}, {kAfter + kOwn, "100"}},
       SerialRs485Kernel,
       3,
       100,
       "19200 8E2 rs485 kernel:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the "5" of the second case would still be set in the third, which expects a
    // delay of 0.
    Set(nullptr);
    Set(c.settings);
    const KernelAnswer started = Start("Speed1 = FRE_OUTPUT1:0\n");
    ASSERT_TRUE(started.ok) << started.text;
    // The colon closing each expected text matters: "19200 8E2:" is not found in "19200 8E2 rs485
    // kernel:", so a mode named by mistake fails the case.
    EXPECT_NE(started.text.find(c.line), std::string::npos) << started.text;
    EXPECT_EQ(opener.settings.rs485, c.mode);
    EXPECT_EQ(opener.settings.rs485DelayBeforeMs, c.beforeMs);
    EXPECT_EQ(opener.settings.rs485DelayAfterMs, c.afterMs);
    EXPECT_EQ(opener.settings.baud, 19200u);
  }
}

TEST_F(LineTransmitter, ABadValueIsRefusedNamingTheSettingAndTheValuesAllowed) {
  const std::string delays = "a whole number of ms from 0 to 100 expected";
  struct Case {
    std::vector<Setting> settings;
    std::string refusal;
  };
  // Values must match exactly: a capital letter or a trailing blank is refused. A bad value of the
  // channel's own is refused even when the common one is good, with no falling back. 101 is one
  // past the limit, and 99999999999 does not fit in 32 bits.
  const Case cases[] = {
      {{{kMode, "on"}}, "KORVADINE_RS485 is 'on'; \"off\", \"kernel\" or \"rts\" expected"},
      {{{kMode, "kernel"}, {kMode + kOwn, "Kernel"}},
       "KORVADINE_RS485" + kOwn + " is 'Kernel'; \"off\", \"kernel\" or \"rts\" expected"},
      {{{kMode, "kernel "}},
       "KORVADINE_RS485 is 'kernel '; \"off\", \"kernel\" or \"rts\" expected"},
      {{{kBefore, "101"}}, "KORVADINE_RS485_DELAY_BEFORE_MS is '101'; " + delays},
      {{{kAfter + kOwn, "-1"}}, "KORVADINE_RS485_DELAY_AFTER_MS" + kOwn + " is '-1'; " + delays},
      {{{kAfter, "5ms"}}, "KORVADINE_RS485_DELAY_AFTER_MS is '5ms'; " + delays},
      {{{kBefore, "99999999999"}}, "KORVADINE_RS485_DELAY_BEFORE_MS is '99999999999'; " + delays},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal);
    Set(nullptr);
    Set(c.settings);
    const int32_t opened = opener.opened;
    const KernelAnswer started = Start("Speed1 = FRE_OUTPUT1:0\n");
    EXPECT_FALSE(started.ok);
    EXPECT_EQ(started.text, c.refusal);
    // The opener lives through all the cases, so its count is compared with the one taken before
    // this start: a refused value must leave the line unopened.
    EXPECT_EQ(opener.opened, opened);
  }
}

}  // namespace
}  // namespace kv::test
