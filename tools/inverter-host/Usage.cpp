#include <cstring>

#include "Commands.h"
#include "platform/Library.h"

namespace kvhost {
namespace {

constexpr const char* kProgram =
    "Usage: inverter-host COMMAND [options] [arguments]\n"
    "A SCADA host for the Korvadine inverter driver: it loads the driver library by path and\n"
    "reaches it only through its exports.\n"
    "\n"
    "Commands:\n"
    "  tags       list the tag templates the driver offers\n"
    "  configure  edit a channel with the driver's configuration wizard and save it\n"
    "  run        poll one or more channels, show their tags and take write commands\n"
    "  serve      run channels as a gateway: their inverters on Modbus TCP and MQTT\n"
    "  help       this text; 'inverter-host COMMAND --help' for a command\n"
    "\n"
    "Examples:\n"
    "  inverter-host tags --driver build/native/libKorvadine.so\n"
    "  inverter-host configure line1 --host-libs build/native/hostlibs\n"
    "  inverter-host run examples/two-inverters.toml --trend trend.csv\n";

constexpr const char* kTags =
    "Usage: inverter-host tags [--driver PATH]\n"
    "Lists the driver's tag templates (name, access, value kind, range, description) and the\n"
    "address forms a tag may use.\n"
    "\n"
    "Options:\n"
    "  --driver PATH   the driver library (default ./libKorvadine.so, Korvadine.dll on Windows)\n"
    "\n"
    "Example:\n"
    "  inverter-host tags --driver build/native/libKorvadine.so\n";

constexpr const char* kConfigure =
    "Usage: inverter-host configure CHANNEL [options]\n"
    "Edits the channel CHANNEL (saved as CHANNEL.pdb, the driver's 56,227-byte parameter\n"
    "block, and CHANNEL.tags, its tag list). A new channel starts from the driver's defaults;\n"
    "the driver's configuration wizard then takes you through the serial line, the protocol\n"
    "parameters and the inverters (entry, type, station).\n"
    "\n"
    "Options:\n"
    "  --driver PATH        the driver library\n"
    "  --host-libs DIR      folder of the host libraries (wizard, kernel); default: the\n"
    "                       library search path\n"
    "  --new                start from the driver's defaults even if CHANNEL exists\n"
    "  --answers FILE       take the wizard's answers from FILE, one a line (an empty line\n"
    "                       keeps the value shown; lines starting with # are skipped)\n"
    "  --from CONFIG.toml   take line, inverters and tags from a configuration file instead\n"
    "                       of the wizard\n"
    "  --tag NAME=ADDRESS   add or replace a tag (may be repeated)\n"
    "  --drop-tag NAME      remove a tag (may be repeated)\n"
    "\n"
    "Examples:\n"
    "  inverter-host configure line1\n"
    "  inverter-host configure line1 --answers answers.txt --tag f1=FRE_OUTPUT1:0\n"
    "  inverter-host configure line1 --from examples/two-inverters.toml\n";

constexpr const char* kRun =
    "Usage: inverter-host run CHANNEL... [options]\n"
    "Runs each channel (a saved channel or a .toml configuration file) on its own thread:\n"
    "initialises the driver, polls at the scan time the driver gives and the channel's\n"
    "interval, and shows every tag with its value, quality and age, and each inverter's link\n"
    "state and counters. Commands on standard input write through the driver:\n"
    "  freq TAG HZ      set frequency (FRE_SET tag), e.g. freq inv1.set 30.5\n"
    "  mode TAG N       operation mode (MODE tag): 0 computer link, 1 external, 2 PU\n"
    "  fwd TAG | rev TAG | stop TAG   run forward, run reverse, stop (POWER tag)\n"
    "  write TAG VALUE  any writable tag\n"
    "  wait SECONDS | scans N   hold the following commands (for scripts)\n"
    "  show | devices   the tables, or the devices' counters, now\n"
    "  quit             end (so do the end of input and Ctrl-C)\n"
    "\n"
    "Options:\n"
    "  --driver PATH    the driver library\n"
    "  --host-libs DIR  folder of the host libraries (wizard, kernel)\n"
    "  --trend FILE     record every value read to FILE (CSV with time stamps)\n"
    "  --scans N        stop after N scans of each channel\n"
    "  --every N        show the table every N scans (default 1; 0: only on 'show')\n"
    "  --watch TAGS     after each scan, one line with these tags (comma-separated)\n"
    "  --port NAME=DEV  the device a port name stands for (POSIX), e.g. COM1=/dev/ttyUSB0\n"
    "  --log-dir DIR    folder of the driver's log file    --verbose-log  log every transaction\n"
    "  --no-input       read no commands (needs --scans)\n"
    "\n"
    "Examples:\n"
    "  inverter-host run line1\n"
    "  inverter-host run examples/two-inverters.toml --trend trend.csv\n"
    "  echo 'freq inv1.set 30' | inverter-host run line1 --scans 20\n";

constexpr const char* kServe =
    "Usage: inverter-host serve CHANNEL... [options]\n"
    "Runs the channels as 'run' does (same options, input commands, signals and exit codes)\n"
    "and serves their inverters: a Modbus TCP server (unit identifier = device entry), an\n"
    "MQTT client (state, availability and commands per inverter) and the operator's web\n"
    "page. Settings come from the [serve] section of --config FILE or of the first\n"
    ".toml CHANNEL (keys named as the options without --), then from the options. Native\n"
    "build only.\n"
    "\n"
    "Options (besides those of run):\n"
    "  --name NAME            this gateway's name (default: the host name)\n"
    "  --modbus HOST:PORT     where the Modbus server listens (default 127.0.0.1:1502; off)\n"
    "  --modbus-clients N     connections served at once (default 8)\n"
    "  --modbus-idle S        close a connection idle S seconds (default 60)\n"
    "  --allow-writes LIST    writes allowed (default none): all, ENTRY, REGISTER or\n"
    "                         ENTRY:REGISTER, comma-separated; registers set_frequency, run,\n"
    "                         operation_mode\n"
    "  --write-expiry MS      how long a write waits for its outcome (default 5000)\n"
    "  --mqtt HOST:PORT       the MQTT broker (default off)\n"
    "  --mqtt-base TOPIC      first part of every topic (default korvadine)\n"
    "  --mqtt-user NAME       --mqtt-password-file FILE (or KORVADINE_MQTT_PASSWORD)\n"
    "  --mqtt-ca FILE         TLS with this CA file   --mqtt-cert FILE --mqtt-key FILE\n"
    "  --mqtt-interval S      publish each state at least every S seconds (default 60)\n"
    "  --discovery PREFIX     Home Assistant discovery under PREFIX (e.g. homeassistant)\n"
    "  --http [HOST:]PORT     the operator's web page and its JSON API (default off; host\n"
    "                         127.0.0.1; port 0: any free one, said in the log)\n"
    "  --http-token-file FILE the token writes from the page need (Authorization: Bearer);\n"
    "                         also --http-token TOKEN or KORVADINE_HTTP_TOKEN. Without it\n"
    "                         the page only reads, and listens on 127.0.0.1 only\n"
    "  --http-clients N       live event streams served at once (default 128)\n"
    "  --register-map         print the Modbus register map and end\n"
    "\n"
    "Examples:\n"
    "  inverter-host serve examples/two-inverters.toml --no-input\n"
    "  inverter-host serve line1 --modbus 0.0.0.0:502 --allow-writes 1:set_frequency\n"
    "  inverter-host serve line1 --mqtt 127.0.0.1:1883 --name line1 --discovery homeassistant\n"
    "  inverter-host serve line1 --http 8080 --http-token-file token --allow-writes all\n";

}  // namespace

const char* UsageText(const std::string& command) {
  if (command == "tags") return kTags;
  if (command == "configure") return kConfigure;
  if (command == "run") return kRun;
  if (command == "serve") return kServe;
  return kProgram;
}

// Relative to the working directory, not to the program's own location.
std::string DefaultDriverPath() {
  return "./" + kv::LibraryFileName("Korvadine.dll");
}

}  // namespace kvhost
