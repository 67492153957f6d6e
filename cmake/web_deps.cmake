# Dependencies of the web build (emscripten). The system's CMake packages
# would add -isystem /usr/include, which puts the host's C library in front of
# the emscripten sysroot, so each header-only library is reached through a
# directory of its own made here that holds only a link to its headers.
# SQLite is compiled from its amalgamation (scripts/sqlite-source.sh makes it
# from Debian's source package); GoogleTest from Debian's sources.

enable_language(C)

set(TELVA_WEB_INCLUDE ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${TELVA_WEB_INCLUDE})

function(telva_web_headers target dir)
  if(NOT IS_DIRECTORY /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/setup.sh")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${TELVA_WEB_INCLUDE}/${dir} SYMBOLIC)
  string(MAKE_C_IDENTIFIER "telva_web_${dir}" lib)
  add_library(${lib} INTERFACE)
  target_include_directories(${lib} SYSTEM INTERFACE ${TELVA_WEB_INCLUDE})
  add_library(${target} ALIAS ${lib})
endfunction()

telva_web_headers(nlohmann_json::nlohmann_json nlohmann)
telva_web_headers(fmt::fmt-header-only fmt)
telva_web_headers(FastFloat::fast_float fast_float)
# No std::locale: the app formats no number by the locale's rules, and the
# locale brings every facet of the C++ library into the download.
target_compile_definitions(telva_web_fmt INTERFACE FMT_HEADER_ONLY=1 FMT_STATIC_THOUSANDS_SEPARATOR=',')

set(TELVA_SQLITE_DIR ${PROJECT_SOURCE_DIR}/build/third_party/sqlite CACHE PATH
    "Directory holding sqlite3.c and sqlite3.h (made by scripts/sqlite-source.sh)")
if(NOT EXISTS ${TELVA_SQLITE_DIR}/sqlite3.c)
  message(FATAL_ERROR "No SQLite amalgamation in ${TELVA_SQLITE_DIR}: run scripts/sqlite-source.sh")
endif()
# The amalgamation's grammar was generated with its options: compiling it with
# others would leave parser actions that call code compiled out.
set(options_file ${PROJECT_SOURCE_DIR}/cmake/web_sqlite_options.txt)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${options_file} ${TELVA_SQLITE_DIR}/options)
file(STRINGS ${options_file} sqlite_options REGEX "^[^#]")
set(made_with "")
if(EXISTS ${TELVA_SQLITE_DIR}/options)
  file(STRINGS ${TELVA_SQLITE_DIR}/options made_with)
endif()
if(NOT made_with STREQUAL sqlite_options)
  message(FATAL_ERROR "The SQLite amalgamation in ${TELVA_SQLITE_DIR} was made with other options than "
                      "cmake/web_sqlite_options.txt: run scripts/sqlite-source.sh")
endif()
add_library(telva_web_sqlite STATIC ${TELVA_SQLITE_DIR}/sqlite3.c)
target_include_directories(telva_web_sqlite SYSTEM PUBLIC ${TELVA_SQLITE_DIR})
target_compile_definitions(telva_web_sqlite PRIVATE ${sqlite_options})
# -O2, not the app's -Oz: the browser runs a first visit's code unoptimised, as
# it is first called, and SQLite at -Oz calls a small function for every step
# that -O2 inlines. main() up to the first request took about 15 % longer so,
# for 19 KB less of download.
target_compile_options(telva_web_sqlite PRIVATE -w -O2)
add_library(SQLite::SQLite3 ALIAS telva_web_sqlite)
