# Makes the LibreOffice profile the tests copy, once, before any of them starts soffice:
# a first start alone, so that several first starts never race on a fresh machine.
# cmake -DPROFILE=<folder> -P SofficeProfile.cmake
find_program(SOFFICE soffice)
if(NOT SOFFICE)
  message(STATUS "LibreOffice (soffice) is not installed: no profile made, the tests that need it skip")
  return()
endif()
foreach(attempt 1 2)
  file(REMOVE_RECURSE "${PROFILE}")
  execute_process(
    COMMAND "${SOFFICE}" --headless --norestore --nolockcheck --terminate_after_init "-env:UserInstallation=file://${PROFILE}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out TIMEOUT 170)
  # A signal (abort, segmentation fault) shows as a text or as 128 and more.
  if(rc EQUAL 0 AND EXISTS "${PROFILE}/user")
    message(STATUS "LibreOffice profile made in ${PROFILE}")
    return()
  endif()
  if(attempt EQUAL 1 AND (NOT rc MATCHES "^[0-9]+$" OR rc GREATER_EQUAL 128))
    message(STATUS "soffice crashed making the profile (${rc}): ${out}; trying once more")
  else()
    file(REMOVE_RECURSE "${PROFILE}")
    message(FATAL_ERROR "soffice could not make a profile (${rc}): ${out}")
  endif()
endforeach()
file(REMOVE_RECURSE "${PROFILE}")
message(FATAL_ERROR "soffice crashed twice making the profile (${rc}): ${out}")
