# The static database: built from the committed SQL text into ${LUDO_GENERATED_ASSETS_DIR}/STATIC.db.
find_program(LUDO_SQLITE3 sqlite3 REQUIRED)
set(ludo_static_sql ${CMAKE_CURRENT_SOURCE_DIR}/staticdb/static.sql)
set(ludo_static_db ${LUDO_GENERATED_ASSETS_DIR}/STATIC.db)
add_custom_command(OUTPUT ${ludo_static_db}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${ludo_static_db}.tmp
  COMMAND ${LUDO_SQLITE3} -bail ${ludo_static_db}.tmp ".read ${ludo_static_sql}"
  COMMAND ${CMAKE_COMMAND} -E rename ${ludo_static_db}.tmp ${ludo_static_db}
  DEPENDS ${ludo_static_sql}
  COMMENT "Building STATIC.db"
  VERBATIM)
add_custom_target(ludo_static_db DEPENDS ${ludo_static_db})
add_dependencies(ludo_assets ludo_static_db)
