# Helpers shared by every folder of the build.

# Tests on a real display each start an X server of their own (Xvfb, with
# xauth for its cookie), so that they can run side by side.
find_program(VISTREL_XVFB Xvfb)
find_program(VISTREL_XAUTH xauth)
if(VISTREL_XVFB AND VISTREL_XAUTH)
  set(VISTREL_OWN_DISPLAY ${CMAKE_CURRENT_LIST_DIR}/../platform/testing/own_display.sh)
  cmake_path(NORMAL_PATH VISTREL_OWN_DISPLAY)
endif()

# vistrel_headers(<target> [AS <prefix>] [FOLDER <folder>] [FILES <header>...]):
# whoever links <target> includes the headers of the current folder (or of
# <folder>, relative to it) as "<prefix>/name.h" (the prefix defaults to the
# folder's name: "dshow/filter_graph.h"); with FILES, only the headers named. The include root is a folder of the build
# tree that holds a link to this folder (or to those headers) and nothing
# else, so a target sees the headers of what it links and no others. The
# layering check (checks/) finds the roots in the compile commands.
function(vistrel_headers target)
  cmake_parse_arguments(H "" "AS;FOLDER" "FILES" ${ARGN})
  set(folder ${CMAKE_CURRENT_SOURCE_DIR})
  if(H_FOLDER)
    get_filename_component(folder ${H_FOLDER} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  if(NOT H_AS)
    get_filename_component(H_AS ${folder} NAME)
  endif()
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  set(view ${root}/${H_AS})
  get_filename_component(parent ${view} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  # A view left by an earlier configuration goes first: a link is removed as a
  # link, and a folder of links never reaches into the sources.
  if(IS_SYMLINK ${view})
    file(REMOVE ${view})
  elseif(IS_DIRECTORY ${view})
    file(REMOVE_RECURSE ${view})
  endif()
  if(H_FILES)
    file(MAKE_DIRECTORY ${view})
    foreach(header IN LISTS H_FILES)
      file(CREATE_LINK ${folder}/${header} ${view}/${header} SYMBOLIC)
    endforeach()
  else()
    file(CREATE_LINK ${folder} ${view} SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# vistrel_path_definitions(<target> NAME=<path>...): NAME expands to a
# const char* naming <path>, a path of the build or source folder or a
# generator expression naming a file of the build. The object files hold the
# path relative to its folder, resolved at run time, so that a clone in another
# folder hits the compile cache.
function(vistrel_path_definitions target)
  foreach(definition IN LISTS ARGN)
    string(FIND "${definition}" "=" equals)
    string(SUBSTRING "${definition}" 0 ${equals} name)
    math(EXPR start "${equals} + 1")
    string(SUBSTRING "${definition}" ${start} -1 path)
    if(path MATCHES "^\\$<")
      set(value "vistrel_build_path(\"$<PATH:RELATIVE_PATH,${path},${CMAKE_BINARY_DIR}>\")")
    else()
      cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${path}" NORMALIZE in_build)
      cmake_path(IS_PREFIX CMAKE_SOURCE_DIR "${path}" NORMALIZE in_sources)
      if(in_build)
        file(RELATIVE_PATH relative ${CMAKE_BINARY_DIR} ${path})
        set(value "vistrel_build_path(\"${relative}\")")
      elseif(in_sources)
        file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${path})
        set(value "vistrel_source_path(\"${relative}\")")
      else()
        message(FATAL_ERROR "${name}: ${path} is outside the build and source folders")
      endif()
    endif()
    target_compile_definitions(${target} PRIVATE "${name}=${value}")
  endforeach()
  target_compile_options(${target} PRIVATE -include ${CMAKE_SOURCE_DIR}/platform/testing/build_paths.h)
  target_link_libraries(${target} PRIVATE vs_build_paths)
endfunction()

# vistrel_line_tables_only(<target>): the target's own sources carry line
# tables only, not the full debug information of variables: a third less
# compile time for test and benchmark code, whose failures and profiles
# still name each frame's file and line.
function(vistrel_line_tables_only target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Debug>:-g1>)
endfunction()

# vistrel_test_code(<target>): a test program's own sources are compiled at
# -Og with line tables only. Their work is calling the code under test, which
# keeps its own optimisation; at -Og they build in a fifth less time than at
# -O2 and run as fast (at -O0 the tests that check pixels ran slower).
function(vistrel_test_code target)
  vistrel_line_tables_only(${target})
  target_compile_options(${target} PRIVATE -Og)
endfunction()

# vistrel_module(NAME sources...): a deliverable or stand-in shared library in
# the program folder, named without the "lib" prefix (Vidrune.so, Glyphora.so).
function(vistrel_module name)
  add_library(${name} MODULE ${ARGN})
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so")
  target_link_options(${name} PRIVATE -Wl,--no-undefined)
endfunction()

# vistrel_test(NAME sources... [LIBS libs...] [LABELS labels...]): a GoogleTest
# executable in the tests folder, its cases discovered by CTest.
function(vistrel_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  vistrel_test_code(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VISTREL_TEST_DIR})
  vistrel_path_definitions(${name}
    VISTREL_PROGRAM_DIR=${VISTREL_PROGRAM_DIR}
    VISTREL_SOURCE_DIR=${CMAKE_SOURCE_DIR})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  # Tests labelled "asan" or "tsan" also run in the sanitizer builds of CI;
  # the umbrella targets asan_tests and tsan_tests build just those.
  foreach(label asan tsan)
    if(label IN_LIST T_LABELS)
      if(NOT TARGET ${label}_tests)
        add_custom_target(${label}_tests)
      endif()
      add_dependencies(${label}_tests ${name})
    endif()
  endforeach()
  # The program writes the user's settings into the XDG configuration folder
  # and keeps photo copies in the XDG cache folder: each test program has
  # folders of its own, never the user's.
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${VISTREL_TEST_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${T_TIMEOUT})
  # The environment and labels go on the discovered tests from a script of
  # their own, read after the discovery's: a list does not survive the
  # discovery's generated script (only its first entry would stay).
  set(properties_script ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
  set(environment "XDG_CONFIG_HOME=${VISTREL_TEST_DIR}/xdg-config/${name};XDG_CACHE_HOME=${VISTREL_TEST_DIR}/xdg-cache/${name}")
  set(labels "")
  if(T_LABELS)
    set(labels " LABELS \"${T_LABELS}\"")
  endif()
  file(WRITE ${properties_script}
    "if(DEFINED ${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT \"${environment}\"${labels})\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${properties_script})
endfunction()

# vistrel_xvfb_test(NAME sources... [LIBS libs...] [DEPENDS targets...]
#   [ENV_PREFIX VISTREL_X] [ENV vars...] [SERVERS modules...] [LABELS labels...]
#   [TIMEOUT seconds]): a test program that works the editor on a real display
# under Xvfb, and its one CTest test NAME (the program NAME_test), on an X
# server of its own and with its own home, so that it runs beside others. The
# component servers (by default the engine, the encoders, the MP4 writer and
# both plug-ins) are registered into the test's own registry first;
# ENV_PREFIX_PROGRAM names the English edition and ENV_PREFIX_OUT the test's
# folder of screenshots. A program of its own (RUN target) may take the
# place of NAME_test, given ARGS.
function(vistrel_xvfb_test name)
  cmake_parse_arguments(T "" "TIMEOUT;ENV_PREFIX;RUN" "LIBS;DEPENDS;ENV;SERVERS;LABELS;ARGS" ${ARGN})
  if(NOT T_SERVERS)
    set(T_SERVERS Vidrune VarnothEncoders Boxwright Glyphora Stampora)
  endif()
  if(NOT T_RUN)
    set(T_RUN ${name}_test)
    add_executable(${T_RUN} ${T_UNPARSED_ARGUMENTS})
    vistrel_test_code(${T_RUN})
    target_link_libraries(${T_RUN} PRIVATE vs_editor_session vs_model_files vs_xdotool_driver vs_toolkit ${T_LIBS}
      X11::X11 GTest::gtest GTest::gtest_main Threads::Threads)
    set_target_properties(${T_RUN} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VISTREL_TEST_DIR})
    add_dependencies(${T_RUN} vistrel_programEN vsregister ${T_SERVERS} ${T_DEPENDS})
  endif()
  if(NOT VISTREL_OWN_DISPLAY)
    return()
  endif()
  set(registry ${CMAKE_CURRENT_BINARY_DIR}/${name}/registry)
  set(env VISTREL_REGISTRY=${registry})
  if(T_ENV_PREFIX)
    list(APPEND env ${T_ENV_PREFIX}_PROGRAM=$<TARGET_FILE:vistrel_programEN> ${T_ENV_PREFIX}_OUT=${VISTREL_TEST_DIR}/${name})
  endif()
  set(servers "")
  foreach(server IN LISTS T_SERVERS)
    string(APPEND servers " '$<TARGET_FILE:${server}>'")
  endforeach()
  set(run "'$<TARGET_FILE:${T_RUN}>'")
  foreach(arg IN LISTS T_ARGS)
    string(APPEND run " '${arg}'")
  endforeach()
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -E env ${env} ${T_ENV}
            sh -c "rm -f '${registry}' && '$<TARGET_FILE_DIR:vsregister>/vsregister'${servers} >/dev/null && exec '${VISTREL_OWN_DISPLAY}' 1280x800x24 ${run}")
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT})
endfunction()
