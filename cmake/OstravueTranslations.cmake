# The English translation of the desktop program (translations/ostravue_en.ts,
# Chinese source texts). Built with lrelease into the build tree's
# translations/ folder, where a program run from its build folder finds it,
# and installed beside the program's data. The target update_translations
# (lupdate) merges new texts of the sources into the .ts file.
set(_ts ${PROJECT_SOURCE_DIR}/translations/ostravue_en.ts)
set(_qm_dir ${PROJECT_BINARY_DIR}/translations)
set(_qm ${_qm_dir}/ostravue_en.qm)
add_custom_command(OUTPUT ${_qm}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_qm_dir}
  COMMAND ${CMAKE_COMMAND} -DLRELEASE=$<TARGET_FILE:Qt6::lrelease> -DTS=${_ts} -DQM=${_qm}
          -P ${PROJECT_SOURCE_DIR}/cmake/ReleaseTranslation.cmake
  DEPENDS ${_ts} ${PROJECT_SOURCE_DIR}/cmake/ReleaseTranslation.cmake
  COMMENT "lrelease translations/ostravue_en.ts"
  VERBATIM)
add_custom_target(ostravue_translations ALL DEPENDS ${_qm})
add_dependencies(ostravue_gui ostravue_translations)
target_compile_definitions(ostravue_gui PRIVATE OSTRAVUE_TRANSLATIONS_BUILD_DIR="${_qm_dir}")
install(FILES ${_qm} DESTINATION ${CMAKE_INSTALL_DATADIR}/ostravue/translations)
qt_add_lupdate(ostravue_gui TS_FILES ${_ts} OPTIONS -locations none -no-obsolete)
