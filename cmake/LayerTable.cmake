# The layers and what each may use besides itself, from the bottom up. The build links each
# layer target to exactly these, and the include check holds every #include against them.
set(KV_LAYERS_BOTTOM_UP base platform host model event wizard entry)
set(KV_USES_base "")
set(KV_USES_platform base)
set(KV_USES_host platform base)
set(KV_USES_model platform base)
set(KV_USES_event model host platform base)
set(KV_USES_wizard model host platform base)
set(KV_USES_entry event wizard model host platform base)
# The kernel's lines (serial and TCP), beside the driver's layers: the driver never uses them.
set(KV_USES_line platform base)
# Each host-side library sees its own subfolder of hostlibs/ and these; programs in tools/ see
# their own folder and these, and reach the driver through its exports only.
set(KV_USES_hostlibs line host platform base)
set(KV_USES_tools line host platform base)
# The benchmarks load the driver as tools do, beside the stand-in kernel, whose control block
# (tests/support/standin-kernel) they share.
set(KV_USES_bench host platform base tests)
# The simulator shares nothing with the driver.
set(KV_USES_simulator "")

# The rooms of the programs in tools/ that have them: folders by what they do, named in every
# include ("values/TagFormat.h"), each with the rooms of its program it may use besides itself.
# The include check refuses a file of such a program that lies in none of its rooms.
set(KV_ROOMS_inverter-host values cli libraries config session views commands
  serve serve/gateway serve/modbus serve/mqtt serve/http)
set(KV_ROOM_USES_inverter-host/values "")
set(KV_ROOM_USES_inverter-host/cli values)
set(KV_ROOM_USES_inverter-host/libraries cli values)
set(KV_ROOM_USES_inverter-host/config libraries cli values)
set(KV_ROOM_USES_inverter-host/session config libraries cli values)
set(KV_ROOM_USES_inverter-host/views session config values)
set(KV_ROOM_USES_inverter-host/commands views session config libraries cli values)
# The gateway: its core, the protocols apart from each other, and serve itself above them.
set(KV_ROOM_USES_inverter-host/serve/gateway commands session config cli values)
set(KV_ROOM_USES_inverter-host/serve/modbus serve/gateway values)
set(KV_ROOM_USES_inverter-host/serve/mqtt serve/gateway values)
set(KV_ROOM_USES_inverter-host/serve/http serve/gateway values)
set(KV_ROOM_USES_inverter-host/serve
  serve/gateway serve/modbus serve/mqtt serve/http commands cli values)
set(KV_ROOMS_inverter-sim common line stations control)
set(KV_ROOM_USES_inverter-sim/common "")
set(KV_ROOM_USES_inverter-sim/line common)
set(KV_ROOM_USES_inverter-sim/stations line common)
set(KV_ROOM_USES_inverter-sim/control stations line common)
