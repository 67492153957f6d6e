# Writes the service worker of a finished web app folder:
#   cmake -DWEB_DIR=<dir> -DTEMPLATE=<sw.js.in> -P shell.cmake
# The shell is every file in the folder except the service worker itself and the deployment settings.
# Its version is a hash of every shell file's name and contents, so any change to the build gives a new
# service worker, which replaces the cached shell; an unchanged build keeps the same one.
cmake_minimum_required(VERSION 3.22)
if(NOT WEB_DIR OR NOT TEMPLATE)
  message(FATAL_ERROR "usage: cmake -DWEB_DIR=<dir> -DTEMPLATE=<sw.js.in> -P shell.cmake")
endif()

get_filename_component(WEB_DIR "${WEB_DIR}" ABSOLUTE)
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${WEB_DIR} ${WEB_DIR}/*)
list(REMOVE_ITEM files sw.js config.json)
list(SORT files)
if(NOT "index.html" IN_LIST files)
  message(FATAL_ERROR "${WEB_DIR} has no index.html")
endif()

set(digests "")
set(names "")
foreach(file IN LISTS files)
  file(SHA256 ${WEB_DIR}/${file} digest)
  string(APPEND digests "${file} ${digest}\n")
  string(APPEND names "\n  \"${file}\",")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 TELVA_SHELL_VERSION)
string(REGEX REPLACE ",$" "\n]" TELVA_SHELL_FILES "[${names}")

configure_file(${TEMPLATE} ${WEB_DIR}/sw.js @ONLY)
list(LENGTH files count)
message(STATUS "service worker ${TELVA_SHELL_VERSION}: ${count} shell files")
