# Each area of src/ is one static library made of every .cpp below its folder,
# so adding a file never means editing a list.
function(tamber_area name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${name}/*.cpp)
  if(sources)
    add_library(tamber_${name} STATIC ${sources})
  else()
    # An area with no code yet still exists, so dependants link the same way.
    add_library(tamber_${name} INTERFACE)
  endif()
  get_target_property(kind tamber_${name} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(tamber_${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(tamber_${name} INTERFACE ${A_DEPS})
  else()
    target_include_directories(tamber_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(tamber_${name} PUBLIC ${A_DEPS})
    set_target_properties(tamber_${name} PROPERTIES AUTOMOC ON)
  endif()
endfunction()

# One test program per area: every .cpp in tests/<area>/ (recursively).
# GUI areas get a main that creates a QGuiApplication on the offscreen platform; OWN_MAIN areas
# bring their own (the widget tests make a QApplication).
function(tamber_tests area)
  cmake_parse_arguments(T "GUI;OWN_MAIN" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${area}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(exe tamber_${area}_tests)
  string(REPLACE "/" "_" exe ${exe})
  add_executable(${exe} ${sources})
  if(T_GUI AND NOT T_OWN_MAIN)
    target_link_libraries(${exe} PRIVATE tamber_test_main_gui)
  elseif(NOT T_OWN_MAIN)
    target_link_libraries(${exe} PRIVATE tamber_test_main)
  endif()
  target_link_libraries(${exe} PRIVATE tamber_test_support ${T_DEPS} GTest::gtest GTest::gmock)
  set_target_properties(${exe} PROPERTIES AUTOMOC ON)
  gtest_discover_tests(${exe}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
