# Run by `cmake --install`: writes the desktop entry with the absolute path
# of the installed program, which is only known once the prefix is chosen.
# Set by the caller: KELVORAN_DESKTOP_TEMPLATE, KELVORAN_PROGRAM_DIR,
# KELVORAN_PROGRAM_NAME, KELVORAN_APPLICATIONS_DIR.

function(kelvoran_absolute out dir)
  if(IS_ABSOLUTE "${dir}")
    set(path "${dir}")
  else()
    set(path "${CMAKE_INSTALL_PREFIX}/${dir}")
  endif()
  cmake_path(NORMAL_PATH path)
  string(REGEX REPLACE "(.)/$" "\\1" path "${path}")
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

kelvoran_absolute(program_dir "${KELVORAN_PROGRAM_DIR}")
kelvoran_absolute(applications_dir "${KELVORAN_APPLICATIONS_DIR}")
set(program "${program_dir}/${KELVORAN_PROGRAM_NAME}")

if(program MATCHES "[\n\r\t]")
  message(FATAL_ERROR "kelvoran: a desktop entry cannot start a program whose path holds a line break or tab: ${program}")
endif()

if(program MATCHES "%")
  message(WARNING "kelvoran: GIO-based desktops hide an entry whose program path holds %: ${program}")
endif()

# A desktop entry's string values escape the backslash.
string(REPLACE "\\" "\\\\" try_exec "${program}")

# Exec: a per cent sign would start a field code, so it is doubled; a path
# with a space or another character that the launcher reads as syntax is
# quoted, with the four characters special inside quotes escaped; then the
# whole value is escaped as a string, which doubles every backslash again.
string(REPLACE "%" "%%" exec "${program}")
if(exec MATCHES "[] \"'\\\\><~|&;$*?#()`[]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" exec "${exec}")
  set(exec "\"${exec}\"")
endif()
string(REPLACE "\\" "\\\\" exec "${exec}")

file(READ "${KELVORAN_DESKTOP_TEMPLATE}" entry)
string(REPLACE "@KELVORAN_TRY_EXEC@" "${try_exec}" entry "${entry}")
string(REPLACE "@KELVORAN_EXEC@" "${exec}" entry "${entry}")

set(target "${applications_dir}/kelvoran.desktop")
set(written "$ENV{DESTDIR}${target}")
message(STATUS "Installing: ${written}")
file(MAKE_DIRECTORY "$ENV{DESTDIR}${applications_dir}")
file(WRITE "${written}" "${entry}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${written}")
