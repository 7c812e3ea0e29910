# cmake -DLUPDATE=... -DLRELEASE=... -DSOURCE_DIR=... -DWORK_DIR=... -P CheckTranslationCurrent.cmake
# The committed translation against the sources of today: lupdate merges the
# GUI's texts into a copy, and the copy must still compile complete (no new
# text left untranslated, no translated text gone from the sources).
file(MAKE_DIRECTORY "${WORK_DIR}")
set(_copy "${WORK_DIR}/ostravue_en.ts")
configure_file("${SOURCE_DIR}/translations/ostravue_en.ts" "${_copy}" COPYONLY)
execute_process(
  COMMAND "${LUPDATE}" -locations none -I "${SOURCE_DIR}/src"
          "${SOURCE_DIR}/src/ui" "${SOURCE_DIR}/src/history/widgets" -ts "${_copy}"
  OUTPUT_VARIABLE _out ERROR_VARIABLE _err RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "lupdate failed:\n${_out}${_err}")
endif()
message(STATUS "lupdate:\n${_out}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -DLRELEASE=${LRELEASE} -DTS=${_copy} -DQM=${WORK_DIR}/ostravue_en.qm
          -P "${CMAKE_CURRENT_LIST_DIR}/ReleaseTranslation.cmake"
  RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "translations/ostravue_en.ts is not up to date with the sources: "
    "run `cmake --build BUILD --target update_translations` and translate what is new")
endif()
