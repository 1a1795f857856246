# The C++ runtime, the C library and libgcc first among a program's
# libraries. The dynamic loader looks a symbol up in the libraries in that
# order, and most look-ups of a start are the C++ runtime's own thousands of
# relocations: with the platform's libraries in front, each of them would
# first pass every platform library's hash table. The platform's libraries
# define no name of those libraries but a few members of std::string that
# they instantiate too (the same code either way), so no call changes what
# it does.
function(moltrax_runtime_libraries_first target)
  target_link_options(${target} PRIVATE "LINKER:--push-state,--no-as-needed,-lstdc++,-lc,-lgcc_s,--pop-state")
endfunction()
