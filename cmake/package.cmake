# What `cmake --install` puts in place and what scripts/package.sh packs:
# the three programs and morvane_batch with its guide, and the `display` library for other programs as one
# archive (the library, the run-time error contract and the platform
# implementation with the embedded fonts) with its headers, a CMake package
# (find_package(morvane), target morvane::display) and a pkg-config file
# (morvane-display). The web build installs the library alone, with the web driver,
# the page template and morvane_add_web_page() instead of the programs and the
# pkg-config file.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

if(MORVANE_PLATFORM STREQUAL "emulated")
  set(display_parts morvane_display_lib morvane_runtime morvane_platform_emulated morvane_fonts
                    morvane_platform_sdl)
  # The programs' own link uses SDL2's pkg-config module; users get SDL2's CMake package.
  find_package(SDL2 CONFIG REQUIRED)
  find_package(X11 REQUIRED)
  set(display_needs SDL2::SDL2 X11::X11 X11::X11_xcb X11::xcb Threads::Threads)
  set(pc_requires "sdl2 x11 x11-xcb xcb")
  set(pc_libs "-pthread")
elseif(MORVANE_PLATFORM STREQUAL "web")
  set(display_parts morvane_display_lib morvane_runtime morvane_platform_emulated morvane_fonts
                    morvane_platform_web)
  set(display_needs Threads::Threads)
else()
  set(display_parts morvane_display_lib morvane_runtime morvane_platform_win32)
  set(display_needs user32 gdi32 msimg32 shell32 winmm Threads::Threads)
  set(pc_requires "")
  set(pc_libs "-luser32 -lgdi32 -lmsimg32 -lshell32 -lwinmm -pthread")
endif()
# The archive takes the parts' object files, and the link options they ask of a program.
set(display_objects)
set(display_link_options)
foreach(part ${display_parts})
  list(APPEND display_objects $<TARGET_OBJECTS:${part}>)
  get_target_property(options ${part} INTERFACE_LINK_OPTIONS)
  if(options)
    list(APPEND display_link_options ${options})
  endif()
endforeach()
add_library(morvane_display_bundle STATIC ${display_objects})
set_target_properties(morvane_display_bundle PROPERTIES OUTPUT_NAME morvane_display
                      EXPORT_NAME display LINKER_LANGUAGE CXX)
target_include_directories(morvane_display_bundle INTERFACE
  $<BUILD_INTERFACE:${PROJECT_BINARY_DIR}/include> $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
target_compile_features(morvane_display_bundle INTERFACE cxx_std_20)
target_link_libraries(morvane_display_bundle INTERFACE ${display_needs})
target_link_options(morvane_display_bundle INTERFACE ${display_link_options})
if(MORVANE_PLATFORM STREQUAL "web")
  # What a program in a web page is built and linked with, and the DOM side of the web
  # driver, which the link puts into the program's .js.
  # The run-time's return addresses (runtime/return_address.js) come with it.
  set(web_driver platform/emulated/web/web_driver.js)
  set(return_address runtime/return_address.js)
  target_compile_options(morvane_display_bundle INTERFACE ${MORVANE_WEB_COMPILE_OPTIONS})
  target_link_options(morvane_display_bundle INTERFACE ${MORVANE_WEB_LINK_OPTIONS}
    "--pre-js=$<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/${web_driver}>$<INSTALL_INTERFACE:$<INSTALL_PREFIX>/${CMAKE_INSTALL_LIBDIR}/morvane/web_driver.js>"
    "$<INSTALL_INTERFACE:--js-library=$<INSTALL_PREFIX>/${CMAKE_INSTALL_LIBDIR}/morvane/return_address.js>")
endif()
# A project that takes morvane in with add_subdirectory uses the same name.
add_library(morvane::display ALIAS morvane_display_bundle)

if(NOT MORVANE_PLATFORM STREQUAL "web")
  # In a web page the programs are pages of their own (scripts/build-web.sh).
  install(TARGETS morvane morvane_display morvane_display2 morvane_batch
          RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)
endif()
install(TARGETS morvane_display_bundle EXPORT morvaneTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library)
# Users write #include <morvane/display.h>; the headers include each other by paths
# relative to themselves. The build tree gets the same folder, for add_subdirectory.
foreach(header display/display.h display/bounded_array.h display/dirty_tiles.h
               display/display_colors.h display/display_keys.h display/CONVENTIONS.md platform/platform.h
               runtime/runtime_error.h)
  get_filename_component(name ${header} NAME)
  set(place ${name})
  if(header MATCHES "^runtime/")
    set(place ${header})
  endif()
  configure_file(${header} ${PROJECT_BINARY_DIR}/include/morvane/${place} COPYONLY)
endforeach()
install(DIRECTORY ${PROJECT_BINARY_DIR}/include/morvane
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT library)

set(config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/morvane)
install(EXPORT morvaneTargets NAMESPACE morvane:: DESTINATION ${config_dir} COMPONENT library)
configure_package_config_file(cmake/morvaneConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/morvaneConfig.cmake INSTALL_DESTINATION ${config_dir})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/morvaneConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/morvaneConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/morvaneConfigVersion.cmake
        DESTINATION ${config_dir} COMPONENT library)
if(MORVANE_PLATFORM STREQUAL "web")
  # For programs in a web page: the options and morvane_add_web_page() (included by the
  # config file), the page template with its assets, the driver's DOM side.
  install(FILES cmake/morvane_web.cmake DESTINATION ${config_dir} COMPONENT library)
  install(DIRECTORY programs/web/ DESTINATION ${CMAKE_INSTALL_DATADIR}/morvane/web
          COMPONENT library FILES_MATCHING PATTERN "program.html" PATTERN "*.js" PATTERN "*.css")
  install(FILES ${web_driver} ${return_address} DESTINATION ${CMAKE_INSTALL_LIBDIR}/morvane
          COMPONENT library)
else()
  # The file names its prefix relative to itself, so an unpacked zip works where it lies.
  file(RELATIVE_PATH pc_prefix /p/${CMAKE_INSTALL_LIBDIR}/pkgconfig /p)
  string(REGEX REPLACE "/$" "" pc_prefix "${pc_prefix}")
  configure_file(cmake/morvane-display.pc.in ${CMAKE_CURRENT_BINARY_DIR}/morvane-display.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/morvane-display.pc
          DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT library)
endif()
install(FILES README.md docs/display.md docs/reference.md DESTINATION ${CMAKE_INSTALL_DOCDIR}
        COMPONENT library)
if(NOT MORVANE_PLATFORM STREQUAL "web")
  # morvane_batch's guide and the plot of its worked study, with the programs.
  install(FILES docs/batch.md docs/batch-study.svg DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT programs)
endif()
# The licence (zlib): at the top of a zip; in each Debian package as the
# machine-readable copyright file Debian's policy asks for.
if(WIN32 OR MORVANE_PLATFORM STREQUAL "web")
  install(FILES README.md LICENSE DESTINATION . COMPONENT programs)
else()
  # The text of LICENSE after its copyright line, each line indented by a space and
  # each blank line written " .", as that format has it.
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE license_text)
  string(REGEX REPLACE "^[^\n]*\n\n" "" license_text "${license_text}")
  string(REGEX REPLACE "\n$" "" license_text "${license_text}")
  string(REPLACE "\n\n" "\n.\n" license_text "${license_text}")
  string(REPLACE "\n" "\n " license_text " ${license_text}")
  configure_file(cmake/copyright.in ${CMAKE_CURRENT_BINARY_DIR}/copyright @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/morvane COMPONENT programs)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/morvane-dev COMPONENT library)
endif()
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples COMPONENT library)
if(WIN32)
  # The toolchain files of Debian's mingw-w64 compilers, for building against the zip
  # from Linux: -DCMAKE_TOOLCHAIN_FILE=<zip>/lib/cmake/morvane/mingw-x86_64.cmake.
  install(FILES cmake/mingw.cmake cmake/mingw-x86_64.cmake cmake/mingw-i686.cmake
          DESTINATION ${config_dir} COMPONENT library)
endif()

# Installing and packing build only what is installed (scripts/package.sh builds it
# first), not every test of the build folder.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# Release packages: on Linux a Debian package per component (morvane: the programs;
# morvane-dev: the library), on Windows one zip of everything, for the web one zip of
# the library (morvane-<version>-web.zip).
set(CPACK_PACKAGE_NAME morvane)
set(CPACK_PACKAGE_VENDOR morvane)
set(CPACK_PACKAGE_CONTACT "morvane developers <morvane@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Life-style cellular automaton in three windowed programs and a batch program, and their window library")
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES OFF)
if(MORVANE_PLATFORM STREQUAL "web")
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME web)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
elseif(WIN32)
  set(CPACK_GENERATOR ZIP)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_SYSTEM_NAME win64)
  else()
    set(CPACK_SYSTEM_NAME win32)
  endif()
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
  set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME morvane)
  # The shared libraries the programs load, read from the programs themselves.
  set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME morvane-dev)
  set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libdevel)
  # What a program linked with the archive needs at build time.
  set(CPACK_DEBIAN_LIBRARY_PACKAGE_DEPENDS "libsdl2-dev, libx11-dev, libx11-xcb-dev")
  set(CPACK_COMPONENT_PROGRAMS_DESCRIPTION "the programs morvane, morvane_display, morvane_display2, morvane_batch")
  set(CPACK_COMPONENT_LIBRARY_DESCRIPTION
      "the display window library: static archive, headers, CMake package, pkg-config file")
endif()
include(CPack)
