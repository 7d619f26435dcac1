# Warnings are errors on the project's own code: every target of the tree, the simulator and
# the tests included, takes its flags from here.
function(kv_project_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
    -Wno-missing-field-initializers)
endfunction()
