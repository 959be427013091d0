# The installed folder the game reads its assets from: links to the source assets plus the
# files made at build time (the shipped master database).
set(KABEMI_INSTALLED_DIR ${CMAKE_BINARY_DIR}/installed)
file(MAKE_DIRECTORY ${KABEMI_INSTALLED_DIR})
file(GLOB kabemi_asset_entries RELATIVE ${CMAKE_SOURCE_DIR}/assets ${CMAKE_SOURCE_DIR}/assets/*)
foreach(entry IN LISTS kabemi_asset_entries)
  if(NOT entry STREQUAL "master.sql" AND NOT entry STREQUAL "CMakeLists.txt")
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/assets/${entry} ${KABEMI_INSTALLED_DIR}/${entry} SYMBOLIC)
  endif()
endforeach()

set(KABEMI_MASTER_DB ${KABEMI_INSTALLED_DIR}/kabemiDB_Master.db)
add_custom_command(
  OUTPUT ${KABEMI_MASTER_DB}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${KABEMI_MASTER_DB}
  COMMAND ${SQLITE3_CLI} -bail ${KABEMI_MASTER_DB} ".read ${CMAKE_SOURCE_DIR}/assets/master.sql"
  DEPENDS ${CMAKE_SOURCE_DIR}/assets/master.sql
  COMMENT "Building the shipped master database")
add_custom_target(kabemi_installed ALL DEPENDS ${KABEMI_MASTER_DB})

# Code finds the installed folder through this definition unless told otherwise at run time.
add_compile_definitions(KABEMI_INSTALLED_DIR="${KABEMI_INSTALLED_DIR}"
                        KABEMI_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
