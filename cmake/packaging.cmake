# The Debian package of qorvin and qorvin-inspect: `cpack -G DEB` in the build
# directory. Its test builds the package, unpacks it and runs what it holds.
# Windows: `cpack -G ZIP` makes qorvin-1.0-win64.zip, to be unpacked next to
# the BBS: both programs, README, LICENSE, the Windows example QORVIN.CFG,
# the JSON schema and the manual pages as text, with the line ends of
# Windows.
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_NAME qorvin)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_FILE_NAME qorvin-${PROJECT_VERSION}-win64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)  # the files themselves, to go beside the BBS
  set(CPACK_STRIP_FILES ON)
  # Texts in Windows line ends: SOURCES joined, written as zip/NAME.
  function(qorvin_zip_text name)
    set(text "")
    foreach(source IN LISTS ARGN)
      file(READ ${source} part)
      string(APPEND text "${part}")
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    endforeach()
    string(REGEX REPLACE "\r?\n" "\r\n" text "${text}")
    file(WRITE ${CMAKE_BINARY_DIR}/zip/${name} "${text}")
  endfunction()
  # The Windows example: FOLDER_PATH on a Windows drive, DRIVE_ only as a
  # comment; README.txt opens with what a Windows user does first.
  qorvin_zip_text(QORVIN.CFG.example ${CMAKE_SOURCE_DIR}/docs/QORVIN.CFG-win32.example)
  qorvin_zip_text(README.txt ${CMAKE_SOURCE_DIR}/docs/README-win32.txt ${CMAKE_SOURCE_DIR}/README.md)
  qorvin_zip_text(inspect-json.md ${CMAKE_SOURCE_DIR}/docs/inspect-json.md)
  set(zip_files ${CMAKE_BINARY_DIR}/zip/README.txt ${CMAKE_BINARY_DIR}/zip/QORVIN.CFG.example
                ${CMAKE_BINARY_DIR}/zip/inspect-json.md ${CMAKE_BINARY_DIR}/zip/LICENSE.txt)
  qorvin_zip_text(LICENSE.txt ${CMAKE_SOURCE_DIR}/LICENSE)
  # The manual pages as text, made at build time.
  find_program(QORVIN_GROFF groff)
  find_program(QORVIN_AWK NAMES awk gawk mawk)
  if(NOT QORVIN_GROFF AND NOT QORVIN_AWK)
    message(FATAL_ERROR "the zip's manual pages need groff or awk")
  endif()
  set(manuals)
  foreach(page qorvin.1 qorvin-inspect.1 qorvin.cfg.5)
    string(REGEX REPLACE "\\.([0-9])$" "(\\1)" title ${page})
    string(REGEX REPLACE "\\.[0-9]$" "" name ${page})
    set(manual ${CMAKE_BINARY_DIR}/zip/manual-${name}.txt)
    add_custom_command(OUTPUT ${manual}
      COMMAND ${CMAKE_COMMAND} -DPAGE=${CMAKE_SOURCE_DIR}/docs/man/${page}.in
              -DNAME=${title} -DOUT=${manual} -DGROFF=${QORVIN_GROFF} -DAWK=${QORVIN_AWK}
              -P ${CMAKE_SOURCE_DIR}/cmake/manual_for_zip.cmake
      DEPENDS ${CMAKE_SOURCE_DIR}/docs/man/${page}.in ${CMAKE_SOURCE_DIR}/cmake/manual_for_zip.cmake
              ${CMAKE_SOURCE_DIR}/cmake/man_to_text.awk
      COMMENT "Writing ${page} as text for the zip" VERBATIM)
    list(APPEND manuals ${manual})
  endforeach()
  add_custom_target(zip_manuals ALL DEPENDS ${manuals})
  list(APPEND zip_files ${manuals})
  install(FILES ${zip_files} DESTINATION . COMPONENT windows_zip)
  foreach(program qorvin qorvin-inspect)
    if(TARGET ${program})
      install(TARGETS ${program} RUNTIME DESTINATION . COMPONENT windows_zip)
    endif()
  endforeach()
  # Only what a sysop unpacks next to the BBS: no tree of directories.
  set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL windows_zip)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
  include(CPack)
  if(QORVIN_TESTS)
    add_test(NAME zip_package_holds_what_a_sysop_unpacks
      COMMAND sh ${CMAKE_SOURCE_DIR}/cmake/check_zip_package.sh ${CMAKE_CPACK_COMMAND}
              ${CMAKE_BINARY_DIR}/CPackConfig.cmake ${CMAKE_CROSSCOMPILING_EMULATOR})
    set_tests_properties(zip_package_holds_what_a_sysop_unpacks PROPERTIES TIMEOUT 300)
    # README.txt's first steps, scheduled task and batch example, followed
    # from a fresh unzip in Wine's cmd.
    add_test(NAME zip_readme_steps_work_as_written
      COMMAND sh ${CMAKE_SOURCE_DIR}/docs/check_readme_win32.sh ${CMAKE_CPACK_COMMAND}
              ${CMAKE_BINARY_DIR}/CPackConfig.cmake $<TARGET_FILE:make-sample-tree>
              ${CMAKE_CROSSCOMPILING_EMULATOR})
    set_tests_properties(zip_readme_steps_work_as_written PROPERTIES TIMEOUT 300)
  endif()
  return()
endif()

set(QORVIN_MAINTAINER "QORVIN maintainers <maintainers@qorvin.invalid>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qorvin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${QORVIN_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "converts a Kyr BBS's message boards into a mail processor's FOLDER.FD")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The one component: its staging install writes install_manifest_qorvin.txt.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};qorvin;/")
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"QORVIN keeps the mail processor that runs beside a Kyr BBS (version 2.6f1)
in step with the BBS's message boards: it reads the BBS's MBOARDS.DAT and
writes the mail processor's FOLDER.FD anew, one folder for every board that
carries network mail. qorvin-inspect shows beforehand what a run would do
and what would change, and dumps the BBS's and the mail processor's files.")
# The package is for the processor the programs are built for: Debian's
# name of the compiler's target (its multiarch triplet), never the build
# machine's, which CPack would take and which a cross build is not for.
find_program(QORVIN_DPKG_ARCHITECTURE dpkg-architecture)
set(QORVIN_DEB_ARCHITECTURE "")
if(QORVIN_DPKG_ARCHITECTURE AND CMAKE_CXX_LIBRARY_ARCHITECTURE)
  execute_process(
    COMMAND ${QORVIN_DPKG_ARCHITECTURE} -t${CMAKE_CXX_LIBRARY_ARCHITECTURE} -qDEB_HOST_ARCH
    OUTPUT_VARIABLE QORVIN_DEB_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(QORVIN_DEB_ARCHITECTURE)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${QORVIN_DEB_ARCHITECTURE})
elseif(CMAKE_CROSSCOMPILING)
  message(WARNING "no dpkg-architecture (dpkg-dev): the .deb would name the build machine's "
                  "architecture, not the target's")
endif()
# The libraries the programs link decide the dependencies (libncursesw6 and
# libtinfo6 among them; dpkg-shlibdeps finds the target's own in their
# multiarch directory); where dpkg-shlibdeps is missing, they are named.
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6, libncursesw6, libtinfo6")
endif()
include(CPack)

if(QORVIN_TESTS)
  # The unpacked programs run under the build's emulator, if any.
  add_test(NAME deb_package_installs_and_runs
    COMMAND sh ${CMAKE_SOURCE_DIR}/docs/check_deb_package.sh
            ${CMAKE_CPACK_COMMAND} ${CMAKE_BINARY_DIR}/CPackConfig.cmake
            ${CMAKE_SOURCE_DIR}/docs/check_installed_docs.sh "${QORVIN_DEB_ARCHITECTURE}"
            ${CMAKE_CROSSCOMPILING_EMULATOR})
  set_tests_properties(deb_package_installs_and_runs PROPERTIES TIMEOUT 600)
endif()
