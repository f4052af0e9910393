# Installs the build into PREFIX and checks that the three programs and the
# guide are there; with PYTHON and PYTHON_DIR (the package's folder under the
# prefix), that the interpreter imports the kobu package from there.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()
foreach(file bin/kobu bin/postkobu bin/prekobu share/doc/kobu/user-guide.md share/doc/kobu/README.md)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
if(PYTHON_DIR)
  foreach(file __init__.py _errors.py)
    if(NOT EXISTS ${PREFIX}/${PYTHON_DIR}/kobu/${file})
      message(FATAL_ERROR "not installed: ${PYTHON_DIR}/kobu/${file}")
    endif()
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env PYTHONPATH=${PREFIX}/${PYTHON_DIR} PYTHONDONTWRITEBYTECODE=1
                          ${PYTHON} -c "import kobu, kobu._kobu; print(kobu._kobu.__file__)"
                  RESULT_VARIABLE status OUTPUT_VARIABLE module OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0 OR NOT module MATCHES "^${PREFIX}/${PYTHON_DIR}/kobu/_kobu")
    message(FATAL_ERROR "the installed kobu package is not what ${PYTHON} imports: ${module}")
  endif()
endif()
