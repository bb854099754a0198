# Writes a module of the extension, or one of its tests, in the ES-module form GNOME 45 and gjs -m load, from its
# source in the form GNOME 43 loads: the logic is written once, only how modules name each other differs.
#   cmake -DSOURCE=in.js -DOUTPUT=out.js -DEXTENSION=../zizeriv@orbel.com -P EsModule.cmake
# Modules beside SOURCE are imported from beside OUTPUT; the extension's own from EXTENSION.
file(READ "${SOURCE}" text)
get_filename_component(folder "${SOURCE}" DIRECTORY)

# The names a legacy module exports are its top-level `var`s and the functions its header lists.
string(REGEX MATCH "/\\* exported ([^*]*)\\*/\n" header "${text}")
string(REGEX REPLACE "[ ,]+" ";" exported "${CMAKE_MATCH_1}")
string(REGEX REPLACE "/\\* exported [^*]*\\*/\n" "" text "${text}")
string(REPLACE "'use strict';\n" "" text "${text}")
foreach(name IN LISTS exported)
  if(name)
    string(REGEX REPLACE "(^|\n)function ${name}\\(" "\\1export function ${name}(" text "${text}")
  endif()
endforeach()
string(REGEX REPLACE "(^|\n)var ([A-Za-z_]+) =" "\\1export const \\2 =" text "${text}")

string(REGEX REPLACE "imports\\.searchPath\\.unshift\\([^\n]*\\);\n" "" text "${text}")
string(REGEX REPLACE "(^|\n)const Me = imports\\.misc\\.extensionUtils\\.getCurrentExtension\\(\\);\n" "\\1"
  text "${text}")
string(REGEX REPLACE "(^|\n)const ([A-Za-z]+) = imports\\.ui\\.([A-Za-z]+);"
  "\\1import * as \\2 from 'resource:///org/gnome/shell/ui/\\3.js';" text "${text}")
string(REGEX REPLACE "(^|\n)const {([^}]*)} = Me\\.imports\\.([A-Za-z]+);" "\\1import {\\2} from './\\3.js';"
  text "${text}")

string(REGEX MATCH "(^|\n)const {([^}]*)} = imports\\.gi;\n" libraries "${text}")
if(libraries)
  set(lines "${CMAKE_MATCH_1}")
  string(REGEX REPLACE "[ ,]+" ";" names "${CMAKE_MATCH_2}")
  foreach(name IN LISTS names)
    if(name)
      string(APPEND lines "import ${name} from 'gi://${name}';\n")
    endif()
  endforeach()
  string(REPLACE "${libraries}" "${lines}" text "${text}")
endif()

# No semicolon in the pattern: it would split the list of matches.
string(REGEX MATCHALL "const {[^}]*} = imports\\.[A-Za-z]+" imports "${text}")
foreach(line IN LISTS imports)
  string(REGEX MATCH "const {([^}]*)} = imports\\.([A-Za-z]+)" _ "${line}")
  if(EXISTS "${folder}/${CMAKE_MATCH_2}.js")
    set(from "./${CMAKE_MATCH_2}.js")
  else()
    set(from "${EXTENSION}/${CMAKE_MATCH_2}.js")
  endif()
  string(REPLACE "${line}" "import {${CMAKE_MATCH_1}} from '${from}'" text "${text}")
endforeach()

if(text MATCHES "imports\\.system\\.")
  string(REPLACE "imports.system." "System." text "${text}")
  set(text "import System from 'system';\n${text}")
endif()
if(text MATCHES "imports\\.")
  message(FATAL_ERROR "${SOURCE}: a legacy import is left that the ES-module form cannot have")
endif()
string(REGEX REPLACE "^\n+" "" text "${text}")
file(WRITE "${OUTPUT}.new" "${text}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
