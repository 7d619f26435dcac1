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
