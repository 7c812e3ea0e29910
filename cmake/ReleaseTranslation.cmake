# cmake -DLRELEASE=... -DTS=file.ts -DQM=file.qm -P ReleaseTranslation.cmake
# Compiles a Qt Linguist translation, and fails when it is not complete: an
# entry still marked unfinished, one that lupdate found gone from the
# sources (vanished or obsolete), or a source text lrelease had to leave
# untranslated. Such an entry would show the source text in a window of the
# other language.
foreach(var LRELEASE TS QM)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "ReleaseTranslation.cmake needs -D${var}=...")
  endif()
endforeach()

file(STRINGS "${TS}" _stale REGEX "type=\"(unfinished|vanished|obsolete)\"")
list(LENGTH _stale _stale_count)
if(_stale_count GREATER 0)
  list(GET _stale 0 _first)
  string(STRIP "${_first}" _first)
  message(FATAL_ERROR "${TS}: ${_stale_count} unfinished or obsolete entries (first: ${_first}); "
    "translate them (or run the update_translations target and translate what it added)")
endif()

execute_process(COMMAND "${LRELEASE}" "${TS}" -qm "${QM}"
  OUTPUT_VARIABLE _out ERROR_VARIABLE _err RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "lrelease failed on ${TS}:\n${_out}${_err}")
endif()
if(_out MATCHES "[1-9][0-9]* unfinished" OR _out MATCHES "Ignored [0-9]+ untranslated")
  file(REMOVE "${QM}")
  message(FATAL_ERROR "lrelease reports untranslated texts in ${TS}:\n${_out}")
endif()
