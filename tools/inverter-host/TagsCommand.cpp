// inverter-host tags: the tag templates the driver offers.
#include <cstdio>

#include "Arguments.h"
#include "Commands.h"
#include "Display.h"
#include "DriverLibrary.h"
#include "English.h"
#include "LineOptions.h"

namespace kvhost {
namespace {

std::string Range(const TagTemplate& t) {
  char text[64];
  std::snprintf(text, sizeof text, "%g..%g", t.minValue, t.maxValue);
  return text;
}

int Tags(const Arguments& arguments) {
  ReadLineOptions(arguments);  // checked like every command's; the templates do not depend on them
  const DriverLibrary driver(arguments.Value("--driver", DefaultDriverPath()));
  const std::vector<TagTemplate> templates = driver.TagTemplates();
  std::printf("Tag templates of %s (%zu):\n", driver.Path().c_str(), templates.size());
  std::printf("  %-12s %-10s %-7s %-10s %s\n", "NAME", "ACCESS", "VALUE", "RANGE", "DESCRIPTION");
  for (const TagTemplate& t : templates)
    std::printf("  %-12s %-10s %-7s %-10s %s\n", t.name.c_str(), kvtools::AccessName(t.access),
                t.dataKind == 1 ? "on/off" : "number", Range(t).c_str(),
                TemplateDescription(t.name, t.description).c_str());
  std::printf(
      "\nAn address is NAME, optionally the inverter's entry and \":\", then the sub-address:\n"
      "  FRE_OUTPUT1:0  output frequency of entry 1      ALM1:1  second alarm code of entry 1\n"
      "  STS2:0         status bit 0 (running), entry 2 MODE0   mode of the lowest station\n"
      "  COMMLINK       the line's link state            DEVICELINK2:  link state of entry 2\n");
  return 0;
}

}  // namespace

const Subcommand kTagsSubcommand = {
    "tags",
    "",
    "list the tag templates the driver offers",
    "Lists the driver's tag templates (name, access, value kind, range, description) and the\n"
    "address forms a tag may use.\n",
    OptionTable(),
    nullptr,
    "  inverter-host tags --driver build/native/libKorvadine.so\n",
    Tags,
};

}  // namespace kvhost
