# Run by CPack after it has built the packages (CPACK_POST_BUILD_SCRIPTS):
# adds "Multi-Arch: same" to the control file of each package named in
# CPACK_EBOOK_MULTIARCH_SAME, which CPack's DEB generator cannot write,
# by unpacking the package with dpkg-deb and building it again.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(file_name ${deb} NAME)
  foreach(package IN LISTS CPACK_EBOOK_MULTIARCH_SAME)
    if(NOT file_name MATCHES "^${package}_")
      continue()
    endif()
    set(tree ${deb}.tree)
    file(REMOVE_RECURSE ${tree})
    execute_process(COMMAND dpkg-deb -R ${deb} ${tree} RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "dpkg-deb -R ${deb} failed")
    endif()
    file(READ ${tree}/DEBIAN/control control)
    string(REGEX REPLACE "(\nArchitecture: [^\n]*\n)" "\\1Multi-Arch: same\n" control "\n${control}")
    string(SUBSTRING "${control}" 1 -1 control)
    file(WRITE ${tree}/DEBIAN/control "${control}")
    execute_process(COMMAND dpkg-deb --root-owner-group -Zxz -b ${tree} ${deb}
      OUTPUT_QUIET RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "dpkg-deb -b ${deb} failed")
    endif()
    file(REMOVE_RECURSE ${tree})
  endforeach()
endforeach()
