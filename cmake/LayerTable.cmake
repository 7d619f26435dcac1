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
