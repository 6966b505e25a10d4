# Adds the fault tests to a build whose tests/CMakeLists.txt does not list
# them yet: pass -DCMAKE_PROJECT_INCLUDE=<this file> when configuring.
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL cmake_language EVAL CODE [[
  if(QORVIN_TESTS AND NOT TARGET qorvin_fault_tests)
    include(${CMAKE_SOURCE_DIR}/tests/faults/CMakeLists.txt)
  endif()
]])
