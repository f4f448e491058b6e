# What a program of the display library needs in a web page (an emscripten build),
# in one place for morvane's own programs and for programs built against the
# installed package (lib/cmake/morvane/morvane_web.cmake):
#  - the compile and link options of every such program;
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

# morvane_add_web_page(<target> [ABOUT <html>] [DETAILS_FILE <file>] [HOME <html>])
# Writes <name>.html beside the program's <name>.js (and .wasm, .worker.js) when the
# target is built, with the page's assets: the page starts the program, its windows
# are canvases. ABOUT is the paragraph at the top of the page (HTML allowed); the
# contents of DETAILS_FILE, an HTML fragment, go below the windows; HOME goes before
# the program's name in the page's heading (a link to a site's index, say). Serve the folder
# with the headers of cross-origin isolation, which WebAssembly threads need.
function(morvane_add_web_page target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "ABOUT;DETAILS_FILE;HOME" "")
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
  file(READ "${pages}/program.html" html)
  string(REPLACE "@PROGRAM@" "${name}" html "${html}")
  string(REPLACE "@ABOUT@" "${arg_ABOUT}" html "${html}")
  string(REPLACE "@DETAILS@" "${details}" html "${html}")
  string(REPLACE "@HOME@" "${arg_HOME}" html "${html}")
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
