# The Debian package of qorvin and qorvin-inspect: `cpack -G DEB` in the build
# directory. Its test builds the package, unpacks it and runs what it holds.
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
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"QORVIN keeps the mail processor that runs beside a Kyr BBS (version 2.6f1)
in step with the BBS's message boards: it reads the BBS's MBOARDS.DAT and
writes the mail processor's FOLDER.FD anew, one folder for every board that
carries network mail. qorvin-inspect shows beforehand what a run would do
and what would change, and dumps the BBS's and the mail processor's files.")
# The libraries the programs link decide the dependencies (libncursesw6 and
# libtinfo6 among them); where dpkg-shlibdeps is missing, they are named.
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6, libncursesw6, libtinfo6")
endif()
include(CPack)

if(QORVIN_TESTS)
  add_test(NAME deb_package_installs_and_runs
    COMMAND sh ${CMAKE_SOURCE_DIR}/docs/check_deb_package.sh
            ${CMAKE_CPACK_COMMAND} ${CMAKE_BINARY_DIR}/CPackConfig.cmake
            ${CMAKE_SOURCE_DIR}/docs/check_installed_docs.sh)
  set_tests_properties(deb_package_installs_and_runs PROPERTIES TIMEOUT 600)
endif()
