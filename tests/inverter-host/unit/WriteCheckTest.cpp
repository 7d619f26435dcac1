// Writes checked before they go out, and addresses the driver refuses explained.
#include <gtest/gtest.h>

#include <cstring>

#include "base/Define.h"
#include "session/AddressCheck.h"
#include "values/Failure.h"
#include "values/WriteCheck.h"

namespace kvhost {
namespace {

// Turns both outcomes into one text. A value wrongly taken then shows up as "taken as ..." in the
// comparison, and a wrong refusal as its message, so neither ends the loop over the rows.
std::string Refusal(const std::string& address, const std::string& value) {
  try {
    return "taken as " + WriteValue(address, value);
  } catch (const UsageError& e) {
    return e.what();
  }
}

TEST(WriteCheck, ValuesInsideTheItemsRangeBecomeTheKernelsText) {
  // Frequencies are typed in Hz and sent in hundredths: 30 becomes 3000, and 655.35 becomes 65535,
  // the most that 16 bits hold. Modes, directions and switches may be given as a number or as a
  // word, in either case of letters.
  const std::tuple<const char*, const char*, const char*> rows[] = {
      {"FRE_SET1:0", "30", "3000"},
      {"FRE_SET1:0", "0.6", "60"},
      {"FRE_SET1:0", "655.35", "65535"},
      {"FRE_SET1:0", "0", "0"},
      {"MODE1:0", "0", "0"},
      {"MODE1:0", "link", "0"},
      {"MODE1:0", "External", "1"},
      {"MODE1:0", "PU", "2"},
      {"POWER1:0", "stop", "0"},
      {"POWER1:0", "forward", "2"},
      {"POWER1:0", "reverse", "4"},
      {"POWER1:0", "4", "4"},
      {"ENDEVICELINK2:", "off", "0"},
      {"ENCOMMLINK", "1", "1"},
  };
  for (const auto& [address, value, raw] : rows)
    EXPECT_EQ(Refusal(address, value), std::string("taken as ") + raw) << address << " " << value;
}

TEST(WriteCheck, ValuesOutsideAreRefusedWithTheRange) {
  // 655.36 would be 65536, one more than 16 bits hold. POWER takes a set of values and not a
  // range, so 1 is refused between 0 and 2, and "2.0" is refused since the choices are compared as
  // text. Read-only items are refused whatever the value.
  const std::tuple<const char*, const char*, const char*> rows[] = {
      {"FRE_SET1:0", "-5", "FRE_SET takes 0 to 655.35 Hz, not '-5'"},
      {"FRE_SET1:0", "655.36", "FRE_SET takes 0 to 655.35 Hz, not '655.36'"},
      {"FRE_SET1:0", "fast", "FRE_SET takes 0 to 655.35 Hz, not 'fast'"},
      {"MODE1:0", "3", "MODE takes 0 computer link (link), 1 external, 2 PU, not '3'"},
      {"POWER1:0", "1", "POWER takes 0 stop, 2 forward, 4 reverse, not '1'"},
      {"POWER1:0", "2.0", "POWER takes 0 stop, 2 forward, 4 reverse, not '2.0'"},
      {"ENDEVICELINK1:", "2", "ENDEVICELINK takes 0 off, 1 on, not '2'"},
      {"FRE_OUTPUT1:0", "5", "FRE_OUTPUT is read only"},
      {"STS1:0", "1", "STS is read only"},
      {"DEVICELINK1:", "1", "DEVICELINK is read only"},
  };
  for (const auto& [address, value, refusal] : rows)
    EXPECT_EQ(Refusal(address, value), refusal) << address << " " << value;
}

TEST(AddressCheck, EachRefusedAddressSaysWhy) {
  Block block(sizeof(kv::TPDB), 0);
  kv::TPDB parameters{};
  // A nonzero TypeIndex marks an entry as configured. Entries 1 and 2 are set, which is the list
  // the refusals below quote.
  parameters.Devices[1].TypeIndex = 2;
  parameters.Devices[2].TypeIndex = 1;
  std::memcpy(block.data(), &parameters, sizeof parameters);
  // Without a colon the number is the sub-address, so FRE_OUTPUT1 asks for sub-address 1 and is
  // refused, while ALM1 is fine. DEVICELINK differs: its number is a device entry and needs the
  // colon. An empty text means that nothing is wrong with the address.
  const std::pair<const char*, const char*> rows[] = {
      {"STS1:9", "STS takes sub-address 0 to 7 (the status bit), not '9'"},
      {"STS8", "STS takes sub-address 0 to 7 (the status bit), not '8'"},
      {"ALM1:2", "ALM takes sub-address 0 to 1 (1 the latest alarm), not '2'"},
      {"FRE_OUTPUT1", "FRE_OUTPUT takes sub-address 0 (always 0), not '1'"},
      {"MODE1:0.1", "MODE takes sub-address 0 (always 0), one level only, not '0.1'"},
      {"STS1:", "STS needs a sub-address, 0 to 7 (the status bit)"},
      {"STS", "STS needs a sub-address, 0 to 7 (the status bit)"},
      {"MODE5:0", "no inverter at device entry 5 (configured: 1, 2)"},
      {"MODE300:0", "device entry '300' is not a number from 0 to 255"},
      {"DEVICELINK7:", "no inverter at device entry 7 (configured: 1, 2)"},
      {"DEVICELINK1", "DEVICELINK takes a device entry and ':', e.g. DEVICELINK1:"},
      {"SPEED1:0",
       "no item of that name (MODE, FRE_OUTPUT, CUR_OUTPUT, VOL_OUTPUT, FRE_SET, "
       "ALM, POWER, STS, or the link tags COMMLINK, ENCOMMLINK, DEVICELINKn:, "
       "ENDEVICELINKn:)"},
      {"sts1:3", ""},
      {"ALM1", ""},
      {"DEVICELINK2:", ""},
      {"COMMLINK", ""},
  };
  for (const auto& [address, why] : rows) EXPECT_EQ(AddressProblem(address, block), why) << address;
  // MODE0 is well formed but names no device entry; in an all-zero block there is no inverter it
  // could mean.
  EXPECT_EQ(AddressProblem("MODE0", Block(sizeof(kv::TPDB), 0)),
            "no inverter is configured for it to go to");
}

}  // namespace
}  // namespace kvhost
