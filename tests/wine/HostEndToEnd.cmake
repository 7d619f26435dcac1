# The Windows host program, driver and kernel under Wine against the native simulator, which the
# native build makes (scripts/test-all.sh builds it first). The test has a Wine prefix of its
# own: mapping COM1 restarts that prefix's wine server.
set(KV_NATIVE_SIMULATOR ${PROJECT_SOURCE_DIR}/build/native/tools/inverter-sim/inverter-sim
  CACHE FILEPATH "The native build's inverter simulator, for the Windows end-to-end test")
add_test(NAME host_program_under_wine
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/host-end-to-end.sh
    --prefix ${CMAKE_BINARY_DIR}/wineprefix-host
    --simulator ${KV_NATIVE_SIMULATOR}
    --program $<TARGET_FILE:inverter-host>
    --driver $<TARGET_FILE:Korvadine>
    --host-libs ${KV_HOSTLIB_DIR}
    --config ${PROJECT_SOURCE_DIR}/examples/two-inverters.toml)
set_tests_properties(host_program_under_wine PROPERTIES TIMEOUT 600 SKIP_RETURN_CODE 77)
add_test(NAME host_program_over_tcp_under_wine
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/tcp-end-to-end.sh
    --prefix ${CMAKE_BINARY_DIR}/wineprefix-tcp
    --simulator ${KV_NATIVE_SIMULATOR}
    --program $<TARGET_FILE:inverter-host>
    --driver $<TARGET_FILE:Korvadine>
    --host-libs ${KV_HOSTLIB_DIR}
    --config ${PROJECT_SOURCE_DIR}/examples/two-inverters.toml)
set_tests_properties(host_program_over_tcp_under_wine PROPERTIES TIMEOUT 600 SKIP_RETURN_CODE 77)

# An RS-485 transmitter setting on COM1 under Wine, which refuses RTS_CONTROL_TOGGLE.
add_test(NAME host_program_rs485_under_wine
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/rs485-under-wine.sh
    --prefix ${CMAKE_BINARY_DIR}/wineprefix-rs485
    --simulator ${KV_NATIVE_SIMULATOR}
    --program $<TARGET_FILE:inverter-host>
    --driver $<TARGET_FILE:Korvadine>
    --host-libs ${KV_HOSTLIB_DIR}
    --config ${PROJECT_SOURCE_DIR}/examples/two-inverters.toml)
set_tests_properties(host_program_rs485_under_wine PROPERTIES TIMEOUT 600 SKIP_RETURN_CODE 77)

# The Windows build's serve says that the gateway is not in it, and ends with status 2.
add_test(NAME host_program_serve_not_in_windows
  COMMAND sh -c "out=$(\"$@\" 2>&1); status=$?; echo \"$out\"; [ $status -eq 2 ] && echo \"$out\" | grep -q 'inverter-host: serve: not in this build; the gateway (Modbus TCP and MQTT) is in the native Linux build'"
    sh ${KV_WINE_RUNNER} --prefix ${KV_WINE_PREFIX} $<TARGET_FILE:inverter-host> serve line1.toml)
set_tests_properties(host_program_serve_not_in_windows PROPERTIES FIXTURES_REQUIRED wine
  TIMEOUT ${KV_WINE_TIMEOUT})

# Eight channels with standard input open and idle: every one polls, none waits for input.
add_test(NAME host_program_idle_input_under_wine
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/idle-input-channels.sh
    --prefix ${CMAKE_BINARY_DIR}/wineprefix-channels
    --simulator ${KV_NATIVE_SIMULATOR}
    --program $<TARGET_FILE:inverter-host>
    --driver $<TARGET_FILE:Korvadine>
    --host-libs ${KV_HOSTLIB_DIR})
set_tests_properties(host_program_idle_input_under_wine PROPERTIES TIMEOUT 600
  SKIP_RETURN_CODE 77)
