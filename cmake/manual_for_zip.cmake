# A manual page as a text file of the Windows zip: the page as the .deb
# installs it, rendered by groff where it is installed and otherwise by
# man_to_text.awk, below a note on what it is, in Windows line ends.
#     cmake -DPAGE=docs/man/qorvin.1.in -DNAME=qorvin(1) -DOUT=manual-qorvin.txt
#           [-DGROFF=groff] -DAWK=awk -P manual_for_zip.cmake
file(READ "${PAGE}" page)
string(REPLACE "@QORVIN_DOCDIR@" "/usr/share/doc/qorvin" page "${page}")
file(WRITE "${OUT}.page" "${page}")
if(GROFF)
  execute_process(COMMAND "${GROFF}" -man -Tascii -P-cbou -rLL=78n "${OUT}.page"
                  OUTPUT_VARIABLE text ERROR_VARIABLE errors RESULT_VARIABLE status)
else()
  execute_process(COMMAND "${AWK}" -f "${CMAKE_CURRENT_LIST_DIR}/man_to_text.awk" "${OUT}.page"
                  OUTPUT_VARIABLE text ERROR_VARIABLE errors RESULT_VARIABLE status)
endif()
file(REMOVE "${OUT}.page")
if(NOT status EQUAL 0 OR text STREQUAL "")
  message(FATAL_ERROR "cannot render ${PAGE}: ${errors}")
endif()
set(note
"This is the manual page ${NAME} as `man` shows it on Linux, where the files
it names lie in /usr/share/doc/qorvin. This zip holds them beside qorvin.exe,
as README.txt lists them (README.md as README.txt; the systemd units are for
Linux alone). README.txt's section \"Windows\" says what the programs do
differently on Windows.

")
string(REGEX REPLACE "\r?\n" "\r\n" text "${note}${text}")
file(WRITE "${OUT}" "${text}")
