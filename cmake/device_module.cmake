# The six device modules (dibfile, photofile, glyphtext, tilesheet, quizdeck,
# devnode) are linked into the device's C application with the C toolchain
# alone. ebook_device_module(target) compiles a library of them so that
# nothing in it can need the C++ runtime library: no exceptions (nothing can
# unwind through an exported function, and no personality routine is
# referenced) and no run-time type information. The host stand-ins, tools
# and tests keep the whole language.
function(ebook_device_module target)
  target_compile_options(${target} PRIVATE
    $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti>)
  # Read by the install rules: a C program links this without the C++ runtime.
  set_target_properties(${target} PROPERTIES EBOOK_DEVICE_MODULE ON)
endfunction()
