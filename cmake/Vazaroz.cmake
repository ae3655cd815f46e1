# One static library per source folder, made of the folder's own .cpp and .h files
# (not its subfolders), so a new file needs no edit here.
set(VZ_SHIPPED_STATIC "")
file(GLOB _vz_static ${CMAKE_SOURCE_DIR}/data/*.cur ${CMAKE_SOURCE_DIR}/data/sample-site/*)
list(APPEND VZ_SHIPPED_STATIC ${_vz_static})

function(vz_library name dir)
  file(GLOB _src CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h)
  list(FILTER _src EXCLUDE REGEX "shipped_data\\.cpp$")
  if(NOT _src)
    set(_src ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${_src})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# One test program per test folder; every .cpp in it is part of the program.
function(vz_test name dir)
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT _src)
    return()
  endif()
  add_executable(${name} ${_src})
  target_link_libraries(${name} PRIVATE test_support ${ARGN})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 180 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
