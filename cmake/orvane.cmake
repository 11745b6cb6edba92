# Adds every immediate sub-folder of DIR (relative to the project root) that has a CMakeLists.txt, so an area
# joins the build by existing.
function(orvane_add_subdirectories dir)
  file(GLOB _children LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR}/${dir}
       ${PROJECT_SOURCE_DIR}/${dir}/*)
  list(SORT _children)
  foreach(_child IN LISTS _children)
    if(EXISTS ${PROJECT_SOURCE_DIR}/${dir}/${_child}/CMakeLists.txt)
      add_subdirectory(${PROJECT_SOURCE_DIR}/${dir}/${_child})
    endif()
  endforeach()
endfunction()

# orvane_add_test(NAME SOURCES file... LIBS lib... [ENV var=value...])
# One test binary, registered with CTest as one test.
function(orvane_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;ENV" ${ARGN})
  # Work-in-progress trees may name sources that do not exist yet; a lenient
  # developer build skips such a test instead of failing to configure.
  if(ORVANE_LENIENT_TESTS)
    foreach(_source IN LISTS T_SOURCES)
      if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_source})
        message(WARNING "skipping test ${name}: ${_source} does not exist yet")
        return()
      endif()
    endforeach()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  add_test(NAME ${name} COMMAND ${name})
  if(T_ENV)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${T_ENV}")
  endif()
endfunction()

