# Compiles every file below a resource folder into a table: <folder>/<TYPE>/<name>.<ext> becomes the
# binary resource (TYPE, name); <folder>/strings.txt is the string table. resources/ goes into the
# engine, tests/resources/ into the test executable alone. The bytes go in through
# .incbin, so large resources cost no compile time. Each resource is followed by a zero byte that
# is not part of it, so text resources can be read as C strings.

# Refuses a string table line that the run-time parser would skip, at configure time.
function(quillmere_check_string_table file)
  # Read whole and split by hand: list splitting would break lines at ';' and between brackets, and
  # a backslash would escape the separator. Those characters stand in for themselves meanwhile.
  file(READ ${file} content)
  string(ASCII 1 semicolon)
  string(ASCII 2 open_bracket)
  string(ASCII 3 close_bracket)
  string(ASCII 4 backslash)
  string(REPLACE "\\" "${backslash}" content "${content}")
  string(REPLACE ";" "${semicolon}" content "${content}")
  string(REPLACE "[" "${open_bracket}" content "${content}")
  string(REPLACE "]" "${close_bracket}" content "${content}")
  string(REPLACE "\r\n" "\n" content "${content}")
  string(REPLACE "\n" ";" lines "${content}")
  set(number 0)
  set(seen "")
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "^[ \t]*$" OR line MATCHES "^#")
      continue()
    endif()
    string(REPLACE "${backslash}" "\\" shown "${line}")
    string(REPLACE "${open_bracket}" "[" shown "${shown}")
    string(REPLACE "${close_bracket}" "]" shown "${shown}")
    string(REPLACE "${semicolon}" "\;" shown "${shown}")
    if(NOT line MATCHES "^([0-9]+)\t(.*)$")
      message(FATAL_ERROR "${file}:${number}: expected <id><TAB><text>: ${shown}")
    endif()
    set(id ${CMAKE_MATCH_1})
    set(text "${CMAKE_MATCH_2}")
    string(LENGTH "${id}" digits)
    if(digits GREATER 10 OR (digits EQUAL 10 AND id STRGREATER "4294967295"))
      message(FATAL_ERROR "${file}:${number}: id ${id} is out of range")
    endif()
    math(EXPR id "${id}")
    if(id IN_LIST seen)
      message(FATAL_ERROR "${file}:${number}: id ${id} appears twice")
    endif()
    list(APPEND seen ${id})
    string(REPLACE "${backslash}${backslash}" "" stripped "${text}")
    string(REPLACE "${backslash}t" "" stripped "${stripped}")
    string(REPLACE "${backslash}n" "" stripped "${stripped}")
    string(FIND "${stripped}" "${backslash}" stray)
    if(NOT stray EQUAL -1)
      message(FATAL_ERROR "${file}:${number}: unknown escape (use \\t, \\n or \\\\): ${shown}")
    endif()
  endforeach()
endfunction()

# Text for a double-quoted C or assembler string.
function(quillmere_quote text out_var)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

# The engine's resources: the table kEmbeddedResources.
function(quillmere_embed_resources root out_var)
  quillmere_embed_resource_table(${root} kEmbeddedResources "" files)
  set(${out_var} ${files} PARENT_SCOPE)
endfunction()

# Resources a program carries beside the engine's (the tests' fixtures): a table of its own that
# the generated file adds to the lookup while the program starts.
function(quillmere_embed_added_resources root table out_var)
  set(add "namespace {
const bool added = (qm::resources::AddResourceTable(qm::resources::${table}), true);
}
")
  quillmere_embed_resource_table(${root} ${table} "${add}" files)
  set(${out_var} ${files} PARENT_SCOPE)
endfunction()

function(quillmere_embed_resource_table root table add out_var)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${root} ${root}/*)
  list(SORT files)
  set(gen ${CMAKE_BINARY_DIR}/generated)
  set(asm "\t.section .rodata\n")
  set(decls "")
  set(rows "")
  set(index 0)
  set(deps "")
  foreach(rel ${files})
    get_filename_component(dir ${rel} DIRECTORY)
    get_filename_component(file_name ${rel} NAME)
    get_filename_component(stem ${rel} NAME_WLE)
    # Editor back-ups and other hidden files are no resources.
    if(file_name MATCHES "^\\." OR rel MATCHES "/\\.")
      continue()
    endif()
    # A folder's README describes its resources and is none itself.
    if(file_name MATCHES "^README")
      continue()
    endif()
    if(dir STREQUAL "")
      if(NOT rel STREQUAL "strings.txt")
        continue()
      endif()
      quillmere_check_string_table(${root}/${rel})
      set(type "STRINGS")
      set(stem "strings")
    else()
      string(REPLACE "/" "_" type ${dir})
    endif()
    set(sym qm_${table}_${index})
    quillmere_quote("${root}/${rel}" quoted_path)
    quillmere_quote("${type}" quoted_type)
    quillmere_quote("${stem}" quoted_stem)
    string(APPEND asm "\t.balign 16\n\t.globl ${sym}\n\t.hidden ${sym}\n${sym}:\n\t.incbin \"${quoted_path}\"\n")
    string(APPEND asm "\t.globl ${sym}_end\n\t.hidden ${sym}_end\n${sym}_end:\n\t.byte 0\n")
    string(APPEND decls "extern const unsigned char ${sym}[], ${sym}_end[];\n")
    string(APPEND rows "    {\"${quoted_type}\", \"${quoted_stem}\", ${sym}, ${sym}_end},\n")
    list(APPEND deps ${root}/${rel})
    math(EXPR index "${index} + 1")
  endforeach()
  string(APPEND asm "\t.section .note.GNU-stack,\"\",@progbits\n")
  # The string table is read at configure time, so an edit must configure again.
  if(EXISTS ${root}/strings.txt)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${root}/strings.txt)
  endif()
  # file(CONFIGURE) rewrites a file only when its text changes, so nothing rebuilds needlessly. The
  # text goes in as one placeholder, so an '@' in a file name is never taken for another one.
  file(CONFIGURE OUTPUT ${gen}/${table}.S CONTENT "@asm@" @ONLY)
  set(cpp "// Generated from ${root} by cmake/Resources.cmake.
#include \"platform/ResourceTable.h\"

extern \"C\" {
${decls}}

namespace qm::resources {
extern const EmbeddedResource ${table}[];
const EmbeddedResource ${table}[] = {
${rows}    {nullptr, nullptr, nullptr, nullptr},
};
}
${add}")
  file(CONFIGURE OUTPUT ${gen}/${table}.cpp CONTENT "@cpp@" @ONLY)
  set_source_files_properties(${gen}/${table}.S PROPERTIES OBJECT_DEPENDS "${deps}")
  set(${out_var} ${gen}/${table}.S ${gen}/${table}.cpp PARENT_SCOPE)
endfunction()
