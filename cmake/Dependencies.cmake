# Every library comes from Debian's packages (scripts/deps.sh installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(PANGO REQUIRED IMPORTED_TARGET pangocairo pangoft2 fontconfig)
pkg_check_modules(RSVG REQUIRED IMPORTED_TARGET librsvg-2.0)
pkg_check_modules(YAMLCPP REQUIRED IMPORTED_TARGET yaml-cpp)
pkg_check_modules(SQLITE REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
find_package(nlohmann_json 3 REQUIRED)
find_path(HTTPLIB_INCLUDE_DIR httplib.h REQUIRED)
find_program(SQLITE3_CLI sqlite3 REQUIRED)
# Debian builds cpp-httplib as a shared library; its flags must match the one it was built with.
pkg_check_modules(CPPHTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
# The server's HTTP core (Beast over Asio) is header-only.
find_package(Boost 1.74 REQUIRED)
# Records shared by many servers go to PostgreSQL.
pkg_check_modules(PQXX REQUIRED IMPORTED_TARGET libpqxx)
# litehtml ships no pkg-config file; it parses with gumbo. Images decode through gdk-pixbuf.
find_path(LITEHTML_INCLUDE_DIR litehtml.h PATH_SUFFIXES litehtml REQUIRED)
find_library(LITEHTML_LIBRARY litehtml REQUIRED)
find_library(GUMBO_LIBRARY gumbo REQUIRED)
add_library(litehtml::litehtml INTERFACE IMPORTED)
target_include_directories(litehtml::litehtml INTERFACE ${LITEHTML_INCLUDE_DIR}/..)
target_link_libraries(litehtml::litehtml INTERFACE ${LITEHTML_LIBRARY} ${GUMBO_LIBRARY})
pkg_check_modules(GDKPIXBUF REQUIRED IMPORTED_TARGET gdk-pixbuf-2.0)
