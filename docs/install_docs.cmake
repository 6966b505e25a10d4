# Install-time half of docs/CMakeLists.txt: writes the manual pages and the
# systemd examples for this install's prefix, compresses the pages as
# distributions ship them, and installs both. The variables QORVIN_DOCS_*
# are set by the install code just before this runs.
include("${QORVIN_DOCS_SOURCE}/docs_for_prefix.cmake")

# A directory of its own, as a package build may install while another
# install runs.
string(RANDOM LENGTH 12 tag)
set(out "${QORVIN_DOCS_BUILD}/for-install-${tag}")
qorvin_docs_for_prefix("${QORVIN_DOCS_SOURCE}" "${out}" "${CMAKE_INSTALL_PREFIX}"
                       "${QORVIN_DOCS_DOCDIR}" "${QORVIN_DOCS_BINDIR}")
qorvin_full_dir("${CMAKE_INSTALL_PREFIX}" "${QORVIN_DOCS_MANDIR}" mandir)
qorvin_full_dir("${CMAKE_INSTALL_PREFIX}" "${QORVIN_DOCS_DOCDIR}" docdir)
foreach(page IN LISTS QORVIN_MAN_PAGES)
  execute_process(COMMAND "${QORVIN_GZIP}" -9nf "${out}/${page}" COMMAND_ERROR_IS_FATAL ANY)
  get_filename_component(section "${page}" DIRECTORY)
  file(INSTALL "${out}/${page}.gz" DESTINATION "${mandir}/${section}")
endforeach()
foreach(unit IN LISTS QORVIN_UNIT_EXAMPLES)
  file(INSTALL "${out}/examples/${unit}" DESTINATION "${docdir}/examples")
endforeach()
file(REMOVE_RECURSE "${out}")
