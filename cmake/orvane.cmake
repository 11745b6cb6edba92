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
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  add_test(NAME ${name} COMMAND ${name})
  if(T_ENV)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${T_ENV}")
  endif()
endfunction()
