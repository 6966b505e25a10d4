# The documents whose text names where an install puts things: the manual
# pages (their FILES sections) and the systemd examples (ExecStart). They are
# written for one prefix at a time: for the build's own prefix at build time,
# and again at install time for the prefix of that install (a .deb's /usr, or
# `cmake --install --prefix`).
#
# As a script: cmake -DSOURCE=docs -DOUT=dir -DPREFIX=/usr -DDOCDIR=share/doc/qorvin
#                    -DBINDIR=bin -P docs_for_prefix.cmake

set(QORVIN_MAN_PAGES man1/qorvin.1 man1/qorvin-inspect.1 man5/qorvin.cfg.5)
set(QORVIN_UNIT_EXAMPLES qorvin.path qorvin.service)

function(qorvin_full_dir prefix dir out)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "${prefix}/${dir}" PARENT_SCOPE)
  endif()
endfunction()

function(qorvin_docs_for_prefix source out prefix docdir bindir)
  qorvin_full_dir("${prefix}" "${docdir}" QORVIN_DOCDIR)
  qorvin_full_dir("${prefix}" "${bindir}" QORVIN_BINDIR)
  foreach(page IN LISTS QORVIN_MAN_PAGES)
    get_filename_component(name "${page}" NAME)
    configure_file("${source}/man/${name}.in" "${out}/${page}" @ONLY)
  endforeach()
  # The units in the source tree name the .deb's programs; another install
  # names its own.
  foreach(unit IN LISTS QORVIN_UNIT_EXAMPLES)
    file(READ "${source}/examples/${unit}" text)
    foreach(program qorvin-inspect qorvin)
      string(REPLACE "\"/usr/bin/${program}\"" "\"${QORVIN_BINDIR}/${program}\"" text "${text}")
    endforeach()
    file(WRITE "${out}/examples/${unit}" "${text}")
  endforeach()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  qorvin_docs_for_prefix("${SOURCE}" "${OUT}" "${PREFIX}" "${DOCDIR}" "${BINDIR}")
endif()
