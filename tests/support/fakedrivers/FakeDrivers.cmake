# The fake vendor libraries (tests/support/fakedrivers/): one small shared library per vendor,
# named as the driver loaders open them (the Linux names), in <folder> of the dummy libraries'
# tree. No soname, so none can stand for an installed library of that name elsewhere in the test
# process. The fakes' sources are never part of a test program.
function(qm_fake_driver target folder name suffix source)
  add_library(${target} SHARED ${CMAKE_CURRENT_SOURCE_DIR}/support/fakedrivers/${source})
  set_target_properties(${target} PROPERTIES PREFIX "lib" OUTPUT_NAME ${name} SUFFIX ${suffix} NO_SONAME ON
                        LIBRARY_OUTPUT_DIRECTORY ${DRIVER_FIXTURES}/${folder}
                        # Its functions are what it is for: exported as a vendor's are.
                        CXX_VISIBILITY_PRESET default VISIBILITY_INLINES_HIDDEN OFF)
  if(ARGN)
    target_compile_definitions(${target} PRIVATE ${ARGN})
  endif()
  add_dependencies(quillmere_tests ${target})
  if(TARGET quillmere_threads_tests)
    add_dependencies(quillmere_threads_tests ${target})
  endif()
endfunction()
