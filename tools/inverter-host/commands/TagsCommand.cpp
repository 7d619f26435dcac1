// inverter-host tags: the tag templates the driver offers.
#include <cstdio>

#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "config/LineOptions.h"
#include "libraries/DriverChoice.h"
#include "libraries/DriverLibrary.h"
#include "tools/common/TerminalText.h"
#include "values/Display.h"
#include "values/English.h"
#include "values/WriteCheck.h"

namespace kvhost {
namespace {

// Prints the driver's tag templates as a table, followed by the address forms. Tags checks the
// line options, opens the driver, asks it for its templates and prints a row for each. Range fills
// one column: it prefers the range the program's own write checks know for that name, and falls
// back to the template's minimum and maximum.
std::string Range(const TagTemplate& t) {
  // The values the host program checks writes against, where it knows them.
  if (const std::string known = WriteRange(t.name); !known.empty()) return known;
  char text[64];
  std::snprintf(text, sizeof text, "%g..%g", t.minValue, t.maxValue);
  return text;
}

int Tags(const Arguments& arguments) {
  ReadLineOptions(arguments);  // checked like every command's; the templates do not depend on them
  // This pointer owns the library, and the reference below is valid only as long as it lives, so
  // keep it until the last use of the driver.
  const std::unique_ptr<DriverLibrary> library = OpenDriver(arguments);
  const DriverLibrary& driver = *library;
  const std::vector<TagTemplate> templates = driver.TagTemplates();
  std::printf("Tag templates of %s (%zu):\n", kvtools::TerminalText(driver.Path()).c_str(),
              templates.size());
  // The column widths repeat those of the row format below; change both or the columns drift
  // apart. A longer text is not cut, it pushes the rest of its row to the right.
  std::printf("  %-12s %-10s %-7s %-12s %s\n", "NAME", "ACCESS", "VALUE", "RANGE", "DESCRIPTION");
  for (const TagTemplate& t : templates)
    std::printf("  %-12s %-10s %-7s %-12s %s\n", kvtools::TerminalText(t.name).c_str(),
                kvtools::AccessName(t.access), t.dataKind == 1 ? "on/off" : "number",
                Range(t).c_str(),
                kvtools::TerminalText(TemplateDescription(t.name, t.description)).c_str());
  std::printf(
      "\nAn address is NAME, optionally the inverter's entry and \":\", then the sub-address:\n"
      "  FRE_OUTPUT1:0  output frequency of entry 1      ALM1:1  latest alarm of entry 1\n"
      "  STS2:0         status bit 0 (RUN), entry 2      ALM1:0  the alarm before it\n"
      "  MODE0          mode of the lowest station\n"
      "  COMMLINK       the line's link state            DEVICELINK2:  link state of entry 2\n");
  return 0;
}

}  // namespace

// Both option tables are empty, and null stands where run and scan give their exit statuses.
const Subcommand kTagsSubcommand = {
    "tags",
    "",
    "list the tag templates the driver offers",
    "Lists the driver's tag templates (name, access, value kind, range, description) and the\n"
    "address forms a tag may use.\n",
    OptionTable(),
    OptionTable(),
    nullptr,
    "  inverter-host tags --driver build/native/libKorvadine.so\n",
    Tags,
};

}  // namespace kvhost
