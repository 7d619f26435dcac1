// The benchmark's cases: the host program's line settings and tags for each.
#include "Cases.h"

namespace linebench {
namespace {

// The line at the inverters' factory settings; no least scan period, so that scans follow
// each other as fast as the line allows.
std::string Settings(int inverters) {
  std::string text =
      "\n[line]\nport = \"COM1\"\nbaud = 19200\ndata-bits = 8\nparity = \"even\"\n"
      "stop-bits = 2\n\n[protocol]\ntimeout = 300\ninterval = 0\nread-retry = 1\n"
      "write-retry = 1\n";
  for (int i = 1; i <= inverters; ++i)
    text += "\n[[inverter]]\nentry = " + std::to_string(i) + "\ntype = \"" +
            (i == 1 ? "E500" : "A500") + "\"\nstation = " + std::to_string(i) + "\n";
  return text;
}

std::string Tag(const std::string& name, const std::string& address) {
  return "  { name = \"" + name + "\", address = \"" + address + "\" },\n";
}

}  // namespace

Case OneItemCase() {
  return {"one item", "tags = [\n" + Tag("freq", "FRE_OUTPUT1:0") + "]\n" + Settings(1), "freq"};
}

Case TwoInvertersCase() {
  std::string tags = "tags = [\n" + Tag("line", "COMMLINK") + Tag("line.poll", "ENCOMMLINK");
  for (const std::string n : {"1", "2"}) {
    const std::string inv = "inv" + n;
    for (const auto& [item, address] : {std::pair{"mode", "MODE"},
                                        {"freq", "FRE_OUTPUT"},
                                        {"current", "CUR_OUTPUT"},
                                        {"voltage", "VOL_OUTPUT"},
                                        {"set", "FRE_SET"},
                                        {"power", "POWER"}})
      tags += Tag(inv + "." + item, std::string(address) + n + ":0");
    tags += Tag(inv + ".alarm", "ALM" + n + ":0") + Tag(inv + ".alarm.prev", "ALM" + n + ":1");
    for (int bit = 0; bit < 8; ++bit)
      tags += Tag(inv + ".sts" + std::to_string(bit), "STS" + n + ":" + std::to_string(bit));
    tags +=
        Tag(inv + ".link", "DEVICELINK" + n + ":") + Tag(inv + ".poll", "ENDEVICELINK" + n + ":");
  }
  return {"two inverters, every item", tags + "]\n" + Settings(2), "inv1.freq"};
}

}  // namespace linebench
