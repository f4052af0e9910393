# Compiles tests/compile_fail/${FILE} (layouts.cpp when FILE is not given)
# with -DCASE=${CASE}: case 0 must compile; every other case must fail with
# a message matching ${EXPECT}.
if(NOT FILE)
    set(FILE layouts.cpp)
endif()
execute_process(
    COMMAND ${CXX} -std=c++20 -fsyntax-only -I${SOURCE_DIR} -DCASE=${CASE} ${SOURCE_DIR}/tests/compile_fail/${FILE}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
if(CASE EQUAL 0)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "the correct calls do not compile:\n${output}")
    endif()
elseif(status EQUAL 0)
    message(FATAL_ERROR "case ${CASE} compiled, but must not")
elseif(NOT output MATCHES "${EXPECT}")
    message(FATAL_ERROR "case ${CASE} failed to compile, but not with \"${EXPECT}\":\n${output}")
endif()
