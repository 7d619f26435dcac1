// inverter-host configure: a channel edited with the driver's configuration document.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/CountedText.h"
#include "base/Define.h"
#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "config/ChannelSource.h"
#include "config/LineOptions.h"
#include "config/TagRules.h"
#include "config/WizardRun.h"
#include "libraries/DriverChoice.h"
#include "libraries/HostLibrary.h"
#include "libraries/Kernel.h"
#include "session/TagCheck.h"
#include "session/TagJudge.h"
#include "tools/common/TerminalText.h"
#include "values/Display.h"
#include "values/English.h"
#include "values/Failure.h"

namespace kvhost {
namespace {

// Builds a channel in memory, changes it step by step and saves it only at the end. StartChannel
// takes it from a configuration file, a saved channel or the driver's defaults; the wizard then
// edits it unless --from was given, and the line and tag options of the command line go on top.
// CheckTags must stand before SaveChannel, since a refused tag ends the command by an exception
// and so keeps the channel from being saved.
std::string Shown(const std::string& text) {
  return kvtools::TerminalText(text);
}

Channel StartChannel(const Arguments& arguments, const DriverLibrary& driver,
                     const std::string& path) {
  // --from is tested first, so --new beside it changes nothing.
  if (arguments.Has("--from")) {
    Channel channel =
        OpenChannel(arguments.Value("--from"), driver, arguments.Value("--host-libs"));
    std::printf("Channel from %s\n", Shown(arguments.Value("--from")).c_str());
    return channel;
  }
  // With --new an existing channel is not loaded; it is replaced only when Configure reaches
  // SaveChannel.
  if (!arguments.Has("--new") && ChannelExists(path)) {
    std::printf("Editing channel %s\n", Shown(ChannelBase(path)).c_str());
    return LoadChannel(path, driver.BlockSize());
  }
  std::printf("New channel %s with the driver's defaults\n", Shown(ChannelBase(path)).c_str());
  Channel channel;
  channel.name = ChannelBase(path);
  channel.block = driver.NewBlock();
  return channel;
}

void EditTags(const Arguments& arguments, Channel& channel) {
  // Drops come before additions, so a name given to both options ends up as a fresh tag at the end
  // of the list. Each drop removes the first match, and a name that is not found ends the command.
  for (const std::string& name : arguments.Values("--drop-tag")) {
    auto found = std::find_if(channel.tags.begin(), channel.tags.end(),
                              [&](const Tag& tag) { return tag.name == name; });
    if (found == channel.tags.end()) throw Failure("--drop-tag " + name, "no such tag");
    channel.tags.erase(found);
  }
  for (const std::string& text : arguments.Values("--tag")) {
    // The first '=' divides name from address, so an address may hold further ones.
    // "f1=FRE_OUTPUT1:0" gives f1 and FRE_OUTPUT1:0; "=A", "f1" and "f1=" are refused.
    const size_t equals = text.find('=');
    if (equals == 0 || equals == std::string::npos || equals + 1 == text.size())
      throw UsageError("--tag " + text + ": expected NAME=ADDRESS");
    // The origin "--tag" is what Named tests later to word a refusal.
    Tag tag{text.substr(0, equals), text.substr(equals + 1), "--tag"};
    CheckTag(tag);
    // A replaced tag keeps its place in the list; when the same name is given twice, the last
    // address wins.
    auto found = std::find_if(channel.tags.begin(), channel.tags.end(),
                              [&](const Tag& other) { return other.name == tag.name; });
    if (found != channel.tags.end())
      *found = tag;
    else
      channel.tags.push_back(tag);
  }
}

// A refused tag as the person gave it: on the command line, or in a file at its line.
std::string Named(const TagRefusal& refusal) {
  const Tag& tag = refusal.tag;
  if (tag.origin != "--tag") return tag.origin + ": " + DescribeRefusal(refusal);
  return "--tag " + tag.name + "=" + tag.address + ": refused by the driver" +
         (refusal.reason.empty() ? "" : ": " + refusal.reason);
}

// Every tag of the channel judged by the driver; nothing is saved while it refuses one.
void CheckTags(const Channel& channel, const DriverLibrary& driver, const Kernel& kernel) {
  // Collects the refusals before throwing, so that one run names them all.
  std::string text;
  for (const TagRefusal& refusal : TagCheck(driver, kernel).Refused(channel))
    text += (text.empty() ? "" : "; ") + Named(refusal);
  if (!text.empty()) throw Failure(channel.name, "not saved: " + text);
}

void ShowSaved(const Channel& channel, const std::string& base) {
  kv::TPDB block;
  // Copied into a real TPDB rather than cast, so the alignment of the bytes does not matter; the
  // block has to hold at least sizeof(TPDB) of them.
  std::memcpy(&block, channel.block.data(), sizeof block);
  std::printf("Saved %s.pdb (%zu bytes) and %s.tags (%zu tags)\n", Shown(base).c_str(),
              channel.block.size(), Shown(base).c_str(), channel.tags.size());
  const std::string device =
      channel.devicePath.empty() ? std::string() : " (device " + channel.devicePath + ")";
  std::printf("  port %s%s, timeout %u, interval %u, read retries %u, write retries %u\n",
              Shown(PortName(channel.block)).c_str(), Shown(device).c_str(), block.Timeout,
              block.Interval, block.ReadRetry, block.WriteRetry);
  for (int i = 0; i < kv::kDeviceCount; ++i) {
    const kv::TDeviceEntry& entry = block.Devices[i];
    // Unused entries are passed over while i keeps counting, so the entry numbers shown can have
    // gaps.
    if (entry.TypeIndex == 0) continue;
    std::printf("  entry %d: %s, station %s\n", i,
                Shown(EnglishTypes(DisplayAnsi(kv::ReadCounted(entry.TypeName)))).c_str(),
                Shown(kv::ReadCounted(entry.Address)).c_str());
  }
}

int Configure(const Arguments& arguments) {
  if (arguments.Operands().size() != 1) throw UsageError("configure needs one CHANNEL");
  const std::string path = arguments.Operands()[0];
  const LineOptions line = ReadLineOptions(arguments);
  // Locals are destroyed in reverse order: the kernel, then the driver library, and the memory
  // manager last. Moving a declaration changes the order of unloading.
  const std::unique_ptr<HostLibrary> memoryManager =
      LoadMemoryManager(arguments.Value("--host-libs"));
  const std::unique_ptr<DriverLibrary> library = OpenDriver(arguments);
  const DriverLibrary& driver = *library;
  // Loaded before the driver starts on a trial line, so that it finds the kernel.
  const Kernel kernel(arguments.Value("--host-libs"));
  Channel channel = StartChannel(arguments, driver, path);
  if (!arguments.Has("--from")) {
    WizardRun wizard(arguments.Value("--host-libs"));
    const std::string answers = arguments.Value("--answers");
    WizardTagJudge judge(driver, kernel, wizard, channel);
    const WizardRun::TagPage page{&channel.tags, TemplateLines(driver), WizardTagJudge::Judge,
                                  &judge};
    // page carries pointers to channel.tags and judge, so both have to exist until AtTerminal
    // returns. Without --answers the wizard gets a null pointer, not an empty name.
    const EditResult result =
        wizard.AtTerminal(driver, channel.block, answers.empty() ? nullptr : answers.c_str(), page);
    if (!result.confirmed) {
      const std::string why =
          result.refusal.empty() ? "the wizard was not confirmed" : result.refusal;
      throw Failure(ChannelBase(path), "not saved: " + why);
    }
  }
  // Applied after the wizard or the configuration file, so a line option on the command line has
  // the last word.
  ApplyLineOptions(line, channel.block);
  if (AnyGiven(line))
    std::printf("Line from the command line: %s\n", LineText(channel.block).c_str());
  EditTags(arguments, channel);
  CheckTags(channel, driver, kernel);
  SaveChannel(channel, path);
  ShowSaved(channel, ChannelBase(path));
  return 0;
}

// --tag and --drop-tag are marked as repeated because EditTags walks all their values; without the
// mark a second one would be a UsageError.
constexpr Option kOptions[] = {
    {"--new", nullptr, "start from the driver's defaults even if CHANNEL exists", false},
    {"--answers", "FILE",
     "take the wizard's answers from FILE, one a line (an empty line\n"
     "keeps the value shown; lines starting with # are skipped)",
     false},
    {"--from", "CONFIG.toml",
     "take line, inverters and tags from a configuration file instead\nof the wizard", false},
    {"--tag", "NAME=ADDRESS", "add or replace a tag", true},
    {"--drop-tag", "NAME", "remove a tag", true},
};

}  // namespace

// The empty polling table makes --port, --log-dir and --verbose-log unknown options here, and the
// null exit status selects the program's general text.
const Subcommand kConfigureSubcommand = {
    "configure",
    "CHANNEL",
    "edit a channel with the driver's configuration wizard and save it",
    "Edits the channel CHANNEL (saved as CHANNEL.pdb, the driver's 56,227-byte parameter\n"
    "block, and CHANNEL.tags, its tag list). A new channel starts from the driver's defaults;\n"
    "the driver's configuration wizard then takes you through the serial line, the protocol\n"
    "parameters and the inverters (entry, type, station).\n",
    OptionTable(kOptions),
    OptionTable(),
    nullptr,
    "  inverter-host configure line1 --driver build/native/libKorvadine.so "
    "--host-libs build/native/hostlibs\n"
    "  inverter-host configure line1 --answers answers.txt --tag f1=FRE_OUTPUT1:0\n"
    "  inverter-host configure line1 --from examples/two-inverters.toml\n",
    Configure,
};

}  // namespace kvhost
