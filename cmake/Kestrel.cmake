# Build helpers: one static library per subsystem folder, one test program per tests folder.

# kestrel_subsystem(<target> <folder> [EXCLUDE <subfolder>...] [LINK <lib>...])
# Every .cpp/.h below src/<folder> (except the excluded subfolders) goes into the library.
function(kestrel_subsystem target folder)
  cmake_parse_arguments(K "" "" "EXCLUDE;LINK" ${ARGN})
  file(GLOB_RECURSE files CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)
  foreach(ex IN LISTS K_EXCLUDE)
    list(FILTER files EXCLUDE REGEX "/src/${folder}/${ex}/")
  endforeach()
  add_library(${target} STATIC ${files})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${K_LINK})
endfunction()

# kestrel_tests(<folder> LINK <lib>...): every .cpp below tests/<folder> is one test program.
function(kestrel_tests folder)
  cmake_parse_arguments(K "" "" "LINK" ${ARGN})
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp
       ${PROJECT_SOURCE_DIR}/tests/${folder}/*.h)
  if(NOT files)
    return()
  endif()
  set(target test_${folder})
  add_executable(${target} ${files} ${PROJECT_SOURCE_DIR}/tests/support/test_main.cpp)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PRIVATE ${K_LINK} kestrel_test_support GTest::gtest GTest::gmock)
  target_compile_definitions(${target} PRIVATE
      KESTREL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      KESTREL_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${target}
      DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      DISCOVERY_TIMEOUT 60)
endfunction()
