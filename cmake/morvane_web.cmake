# What a program of the display library needs in a web page (an emscripten build),
# in one place for morvane's own programs and for programs built against the
# installed package (lib/cmake/morvane/morvane_web.cmake):
#  - the compile and link options of every such program;
#  - where emscripten's node needs it, NODE_PATH for every link (below);
#  - morvane_add_web_page(), which gives a program its page.
# The includer first sets morvane_web_pages, the folder of the page template
# program.html and its assets (every .js and .css file there).

# Threads are WebAssembly threads over shared memory: every object file is built with
# -pthread. main() runs on a worker thread (PROXY_TO_PTHREAD), so that a program's
# endless loop and its pauses never hold up the page; the process ends as on the desktop
# (EXIT_RUNTIME), its status given to the page or to node. A run-time error names the
# code address of its caller, which WebAssembly finds through the offset converter.
# Exceptions are caught (emscripten leaves that out by default): the handlers that turn
# one nobody caught into run-time error 203 or 217 look at it.
set(MORVANE_WEB_COMPILE_OPTIONS -pthread -fexceptions)
set(MORVANE_WEB_LINK_OPTIONS -pthread -fexceptions -sPROXY_TO_PTHREAD -sEXIT_RUNTIME=1
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -Wno-pthreads-mem-growth
    -sUSE_OFFSET_CONVERTER)

set_property(GLOBAL PROPERTY morvane_web_pages "${morvane_web_pages}")

# Debian's emscripten links through JavaScript passes of its own (acorn-optimizer.js, run
# by the node of its configuration), which load the node module acorn from the folder
# where Debian keeps node modules, /usr/share/nodejs. Debian's node looks there; a node
# from elsewhere (NodeSource's, say) does not. For such a node, every program and shared
# library of the build is linked with that folder in NODE_PATH (a linker launcher, given at
# the end of the top directory, once every target exists, whatever the order of
# find_package and add_executable), so that a build works from any shell, with nothing
# set beforehand.

# True in `found` when emscripten's node finds acorn only with `modules` in NODE_PATH.
function(_morvane_node_needs_modules found modules)
  set(${found} FALSE PARENT_SCOPE)
  execute_process(COMMAND em-config NODE_JS OUTPUT_VARIABLE node_js ERROR_QUIET)
  string(REGEX MATCH "'([^']+)'" node_js "${node_js}")  # the first word of its list
  set(node "${CMAKE_MATCH_1}")
  set(tools "${EMSCRIPTEN_ROOT_PATH}/tools")
  if(NOT node OR NOT EXISTS "${tools}/acorn-optimizer.js")
    return()  # not Debian's emscripten: it brings its own modules
  endif()
  # Where acorn-optimizer.js looks, from its own folder (node -e looks from its working one).
  set(probe "${node}" -e "require('acorn')")
  execute_process(COMMAND ${probe} WORKING_DIRECTORY "${tools}" RESULT_VARIABLE status
                  OUTPUT_QUIET ERROR_QUIET)
  if(status EQUAL 0)
    return()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=${modules} ${probe}
                  WORKING_DIRECTORY "${tools}" RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  if(NOT status EQUAL 0)
    message(WARNING "emscripten's node (${node}) finds no acorn module, which emscripten links "
                    "with: install Debian's package node-acorn")
    return()
  endif()
  set(${found} TRUE PARENT_SCOPE)
endfunction()

# Gives the linked targets of directory `dir` and of its subdirectories the launcher that
# puts `modules` in NODE_PATH.
function(_morvane_launch_links_with_node_modules dir modules)
  set(launcher ${CMAKE_COMMAND} -E env --modify NODE_PATH=path_list_prepend:${modules})
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
      continue()
    endif()
    foreach(language C CXX)
      get_target_property(current ${target} ${language}_LINKER_LAUNCHER)
      if(NOT current)
        set(current "")
      endif()
      set_property(TARGET ${target} PROPERTY ${language}_LINKER_LAUNCHER ${launcher} ${current})
    endforeach()
  endforeach()
  get_property(subdirectories DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    _morvane_launch_links_with_node_modules("${subdirectory}" "${modules}")
  endforeach()
endfunction()

get_property(_morvane_deferred GLOBAL PROPERTY morvane_node_modules_deferred)
if(NOT _morvane_deferred)  # once, however often the package is found
  set_property(GLOBAL PROPERTY morvane_node_modules_deferred TRUE)
  _morvane_node_needs_modules(_morvane_needs /usr/share/nodejs)
  if(_morvane_needs)
    cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL
                   _morvane_launch_links_with_node_modules "${CMAKE_SOURCE_DIR}" /usr/share/nodejs)
  endif()
endif()

# morvane_add_web_page(<target> [ABOUT <html>] [DETAILS_FILE <file>] [HOME <html>]
#                      [DESCRIPTION <text>] [PASS <one> <many>] [STEP <passes>]
#                      [RATE <passes a second>] [RESTART <text>] [SCREEN <width> <height>])
# Writes <name>.html beside the program's <name>.js (and .wasm, .worker.js) when the
# target is built, with the page's assets: the page starts the program, its windows
# are canvases. ABOUT is the paragraph at the top of the page (HTML allowed); the
# contents of DETAILS_FILE, an HTML fragment, go below the windows; HOME goes before
# the program's name in the page's heading (a link to a site's index, say);
# DESCRIPTION is what a search engine shows of the page (default: ABOUT's words).
# The page's controls hold the program where it pauses (its DELAY); each pause ends one
# pass of its loop, which the page calls by PASS's words (default: frame, frames).
# Step lets STEP passes through (default 1); the speed starts at RATE passes a second at
# most (default 0: the program's own pace); RESTART says what Restart gives (default:
# the program started again). SCREEN is the screen the program sees, in pixels (default:
# the part of the page where the windows go). Serve the folder with the headers of
# cross-origin isolation, which WebAssembly threads need.
function(morvane_add_web_page target)
  cmake_parse_arguments(PARSE_ARGV 1 arg ""
                        "ABOUT;DETAILS_FILE;HOME;DESCRIPTION;STEP;RATE;RESTART" "PASS;SCREEN")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "morvane_add_web_page: unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  get_property(pages GLOBAL PROPERTY morvane_web_pages)
  get_target_property(name ${target} OUTPUT_NAME)
  if(NOT name)
    set(name ${target})
  endif()
  get_target_property(folder ${target} RUNTIME_OUTPUT_DIRECTORY)
  if(NOT folder)
    get_target_property(folder ${target} BINARY_DIR)
  endif()

  set(details "")
  if(arg_DETAILS_FILE)
    file(READ "${arg_DETAILS_FILE}" details)
  endif()
  if(NOT DEFINED arg_DESCRIPTION)
    string(REGEX REPLACE "<[^>]*>" "" arg_DESCRIPTION "${arg_ABOUT}")
  endif()
  string(REPLACE "\"" "&quot;" description "${arg_DESCRIPTION}")
  if(NOT arg_PASS)
    set(arg_PASS frame frames)
  endif()
  list(LENGTH arg_PASS words)
  if(NOT words EQUAL 2)
    message(FATAL_ERROR "morvane_add_web_page: PASS takes two words (one, many): ${arg_PASS}")
  endif()
  if(NOT DEFINED arg_RESTART)
    set(arg_RESTART "The program started again")
  endif()
  string(REPLACE "\"" "&quot;" restart "${arg_RESTART}")
  # What page.js takes from the page's maker, as a script's object.
  list(GET arg_PASS 0 one)
  list(GET arg_PASS 1 many)
  foreach(word one many)
    string(REPLACE "\\" "\\\\" ${word} "${${word}}")
    string(REPLACE "'" "\\'" ${word} "${${word}}")
  endforeach()
  set(options "{pass: ['${one}', '${many}']")
  foreach(number STEP RATE)
    if(DEFINED arg_${number})
      if(NOT arg_${number} MATCHES "^[0-9]+$")
        message(FATAL_ERROR "morvane_add_web_page: ${number} takes a whole number: ${arg_${number}}")
      endif()
      string(TOLOWER ${number} key)
      string(APPEND options ", ${key}: ${arg_${number}}")
    endif()
  endforeach()
  if(arg_SCREEN)
    if(NOT arg_SCREEN MATCHES "^[1-9][0-9]*;[1-9][0-9]*$")
      message(FATAL_ERROR "morvane_add_web_page: SCREEN takes a width and a height: ${arg_SCREEN}")
    endif()
    list(JOIN arg_SCREEN ", " size)
    string(APPEND options ", screen: [${size}]")
  endif()
  string(APPEND options "}")

  file(READ "${pages}/program.html" html)
  string(REPLACE "@PROGRAM@" "${name}" html "${html}")
  string(REPLACE "@ABOUT@" "${arg_ABOUT}" html "${html}")
  string(REPLACE "@DETAILS@" "${details}" html "${html}")
  string(REPLACE "@HOME@" "${arg_HOME}" html "${html}")
  string(REPLACE "@DESCRIPTION@" "${description}" html "${html}")
  string(REPLACE "@RESTART@" "${restart}" html "${html}")
  string(REPLACE "@OPTIONS@" "${options}" html "${html}")
  set(staged "${CMAKE_CURRENT_BINARY_DIR}/morvane_pages/${target}.html")
  file(WRITE "${staged}" "${html}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${pages}/program.html"
                                                                 ${arg_DETAILS_FILE})

  file(GLOB assets CONFIGURE_DEPENDS "${pages}/*.js" "${pages}/*.css")
  add_custom_command(OUTPUT "${folder}/${name}.html"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${folder}"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${assets} "${folder}"
    COMMAND ${CMAKE_COMMAND} -E copy "${staged}" "${folder}/${name}.html"
    DEPENDS "${staged}" ${assets}
    COMMENT "Web page ${name}.html" VERBATIM)
  add_custom_target(${target}_web_page DEPENDS "${folder}/${name}.html")
  add_dependencies(${target} ${target}_web_page)
endfunction()
