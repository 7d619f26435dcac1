# The include check on a small tree of its own with includes planted across forbidden edges:
# it fails, names each of them, and lets the allowed ones pass.
# Run as: cmake -DWORK_DIR=<empty folder> -P CheckLayersPlanted.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK_DIR})

# file|include|what the check says, or ALLOWED
set(cases
  "platform/posix/Lock.cpp|model/Error.h|platform may not use model"
  "base/Error.h|platform/OleString.h|base may not use platform"
  "model/Catalogue.cpp|event/LinkFrame.h|model may not use event"
  "model/Define.h|host/Kernel.h|model may not use host"
  "event/TagCheck.cpp|wizard/Document.h|event may not use wizard"
  "wizard/Document.cpp|entry/ProcExport.h|wizard may not use entry"
  "event/Frames.cpp|platform/posix/RegistryFile.h|only the platform layer names a platform's own folder"
  "hostlibs/kernel/Driver.cpp|model/Define.h|hostlibs/kernel may not use model"
  "hostlibs/kernel/Entries.cpp|hostlibs/wizard/WizardScript.h|hostlibs/kernel may not use hostlibs/wizard"
  "hostlibs/kernel/Relative.cpp|../../event/MyEvent.h|hostlibs/kernel may not use event"
  "tools/info.cpp|model/Catalogue.h|tools may not use model"
  "tools/inverter-sim/Frame.cpp|base/Error.h|simulator may not use base"
  "tools/inverter-host/Stray.cpp|values/Failure.h|ALLOWED"
  "bench/Setup.cpp|event/MyEvent.h|bench may not use event"
  "bench/Kernel.cpp|hostlibs/kernel/Driver.h|bench may not use hostlibs/kernel"
  "entry/ProcExport.cpp|line/SerialLine.h|entry may not use line"
  "event/Frames.cpp|line/LineReceive.h|event may not use line"
  "model/Catalogue.cpp|line/SerialSettings.h|model may not use line"
  "wizard/Document.cpp|line/LineBytes.h|wizard may not use line"
  "host/Kernel.h|line/Line.h|host may not use line"
  "line/posix/SerialLine.cpp|host/Kernel.h|line may not use host"
  "hostlibs/kernel/Settings.cpp|line/posix/TermiosMode.h|only the line layer names a platform's own folder of lines"
  "line/win32/LineErrors.h|platform/win32/LineErrors.h|only the platform layer names a platform's own folder"
  "hostlibs/kernel/LineKeeper.cpp|line/DeviceLine.h|ALLOWED"
  "hostlibs/wizard/SerialBytes.cpp|line/LineBytes.h|ALLOWED"
  "tools/host.cpp|line/SerialSettings.h|ALLOWED"
  "line/posix/TcpLine.cpp|platform/Thread.h|ALLOWED"
  "tools/inverter-host/values/TagFormat.cpp|session/ChannelRunner.h|inverter-host/values may not use inverter-host/session"
  "tools/inverter-host/views/Table.cpp|commands/RunSession.h|inverter-host/views may not use inverter-host/commands"
  "tools/inverter-host/cli/Usage.cpp|../config/Channel.h|inverter-host/cli may not use inverter-host/config"
  "tools/inverter-host/serve/modbus/ModbusRequest.cpp|serve/mqtt/MqttMessages.h|inverter-host/serve/modbus may not use inverter-host/serve/mqtt"
  "tools/inverter-host/serve/http/HttpJson.cpp|../modbus/ModbusAnswer.h|inverter-host/serve/http may not use inverter-host/serve/modbus"
  "tools/inverter-host/serve/gateway/Gateway.cpp|serve/Services.h|inverter-host/serve/gateway may not use inverter-host/serve"
  "tools/inverter-sim/common/Hex.cpp|control/Options.h|inverter-sim/common may not use inverter-sim/control"
  "tools/inverter-sim/line/SerialEnd.cpp|stations/Bus.h|inverter-sim/line may not use inverter-sim/stations"
  "tools/inverter-host/commands/RunCommand.cpp|views/Monitor.h|ALLOWED"
  "tools/inverter-host/serve/Services.cpp|serve/modbus/ModbusService.h|ALLOWED"
  "tools/inverter-host/serve/http/HttpJson.cpp|serve/gateway/PointTable.h|ALLOWED"
  "tools/inverter-host/serve/http/EventFeed.cpp|TrendRings.h|ALLOWED"
  "tools/inverter-host/session/ChannelRunner.cpp|line/SerialSettings.h|ALLOWED"
  "tools/inverter-host/views/Trend.cpp|tools/common/TerminalText.h|ALLOWED"
  "tools/inverter-sim/stations/Bus.cpp|line/LineFormat.h|ALLOWED"
  "tests/inverter-sim/BusTest.cpp|line/LineFormat.h|ALLOWED"
  "bench/Driver.cpp|tests/support/standin-kernel/KernelScript.h|ALLOWED"
  "entry/ProcExport.cpp|event/EventImp.h|ALLOWED"
  "hostlibs/wizard/Calls.cpp|host/Wizard.h|ALLOWED"
  "tools/host.cpp|platform/CodePage.h|ALLOWED"
  "platform/posix/Lock.cpp|RegistryFile.h|ALLOWED"
  "tests/event/Test.cpp|entry/ProcExport.h|ALLOWED")

foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 file)
  list(GET fields 1 text)
  file(APPEND ${WORK_DIR}/${file} "#include <cstdint>\n#include \"${text}\"\n")
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${WORK_DIR}
  -P ${CMAKE_CURRENT_LIST_DIR}/CheckLayers.cmake
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with forbidden includes:\n${out}")
endif()
set(failures "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 file)
  list(GET fields 1 text)
  list(GET fields 2 expected)
  set(named "${file}: #include \"${text}\"")
  string(FIND "${out}" "${named}" at)
  if(expected STREQUAL "ALLOWED" AND NOT at EQUAL -1)
    string(APPEND failures "  named an allowed include: ${named}\n")
  elseif(NOT expected STREQUAL "ALLOWED")
    string(FIND "${out}" "${named}: ${expected}" at)
    if(at EQUAL -1)
      string(APPEND failures "  did not name: ${named}: ${expected}\n")
    endif()
  endif()
endforeach()
# A file of a program with rooms that lies in none of them.
foreach(file IN ITEMS tools/inverter-host/Stray.cpp tools/inverter-sim/Frame.cpp)
  string(FIND "${out}" "${file}: in none of the rooms of " at)
  if(at EQUAL -1)
    string(APPEND failures "  did not name a file outside the rooms: ${file}\n")
  endif()
endforeach()
string(FIND "${out}" "tools/inverter-host/views/Trend.cpp: in none" at)
if(NOT at EQUAL -1)
  string(APPEND failures "  named a file of a room as outside the rooms\n")
endif()
if(failures)
  message(FATAL_ERROR "the check's answer is wrong:\n${failures}its output:\n${out}")
endif()
