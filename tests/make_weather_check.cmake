# Runs the make-weather program itself (PROGRAM) in the directory WORK:
# --help, a bad option, and a run with fixed options whose file is pinned by
# its SHA-256.  A change to the generator changes the digest; when the change
# is meant, check the new weather (prekobu and the model read it back in
# tests/pre) and put the new digest here.
set(expected_sha256 "85498ac907133fb816d6f4f9566c16b28b5640f31c1264cf9bba0aa4fc42f98b")

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(output ${WORK}/weather.bin)

function(run_make_weather)
    execute_process(COMMAND ${PROGRAM} ${ARGN} WORKING_DIRECTORY ${WORK}
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(status "${status}" PARENT_SCOPE)
    set(out "${out}" PARENT_SCOPE)
    set(err "${err}" PARENT_SCOPE)
endfunction()

function(fail message)
    message(SEND_ERROR "${message}\n  status: ${status}\n  stdout: ${out}\n  stderr: ${err}")
endfunction()

# --help: the usage on standard output, status 0, no file.
run_make_weather(--help)
string(FIND "${out}" "usage: make-weather OUTPUT [--year YY] [--days N] [--seed S] [--start-day D]\n" at)
if(NOT status EQUAL 0 OR NOT at EQUAL 0 OR NOT err STREQUAL "")
    fail("--help: not the usage on standard output with status 0")
endif()

# A bad option: status 2, the usage on standard error, nothing on standard
# output, no file written.
run_make_weather(${output} --days 3 --weeks 2)
string(FIND "${err}" "usage: make-weather OUTPUT" at)
if(NOT status EQUAL 2 OR NOT out STREQUAL "" OR at EQUAL -1)
    fail("bad option: not the usage on standard error with status 2")
endif()
if(EXISTS ${output})
    fail("bad option: ${output} was written")
endif()

# Three days across the end of year 91 with seed 7, options in both forms.
run_make_weather(--year 91 ${output} --start-day=364 --days 3 --seed=7)
set(summary "make-weather: wrote 3 day records to ${output} (year 91, from day 364, seed 7)\n")
if(NOT status EQUAL 0 OR NOT out STREQUAL summary)
    fail("fixed run: not the summary line with status 0")
endif()
if(NOT EXISTS ${output})
    message(FATAL_ERROR "fixed run: no file ${output}")
endif()
file(SIZE ${output} size)
# The start byte, the header record (18 bytes framed), three day records of
# 684 bytes (696 framed) and the end byte.
if(NOT size EQUAL 2108)
    fail("fixed run: ${size} bytes, not 2108")
endif()
file(SHA256 ${output} digest)
if(NOT digest STREQUAL expected_sha256)
    fail("fixed run: the weather has changed: SHA-256 ${digest}, pinned ${expected_sha256}")
endif()
