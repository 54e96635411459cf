# tilebox_data_folder(TARGET FOLDER folder SOURCES folder TOOL tool): the data folder the game runs
# in, written by `TOOL build FOLDER SOURCES` (TOOL: the tilebox-data target or a path to it) from
# the text sources under SOURCES. It is made again when the tool or a source changes, when a
# source is added or removed (a source the tool reads that is gone fails the build with its
# name), or when the folder's stamp is gone; the player's "tilebox.cfg" and "save/" in it are left
# alone.
function(tilebox_data_folder target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "FOLDER;SOURCES;TOOL" "")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${arg_SOURCES}/*)
  list(SORT sources)
  # The list of the sources, rewritten only when it changes: ninja sees a folder made from another
  # list as out of date, where a shorter list of files all older than the stamp would not be.
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
  list(JOIN sources "\n" listed)
  file(CONFIGURE OUTPUT ${list_file} CONTENT "${listed}\n" @ONLY)
  add_custom_command(
    OUTPUT ${arg_FOLDER}/.generated
    COMMAND ${arg_TOOL} build ${arg_FOLDER} ${arg_SOURCES}
    COMMAND ${CMAKE_COMMAND} -E touch ${arg_FOLDER}/.generated
    DEPENDS ${arg_TOOL} ${sources} ${list_file}
    COMMENT "Generating the data folder ${arg_FOLDER}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${arg_FOLDER}/.generated)
endfunction()
