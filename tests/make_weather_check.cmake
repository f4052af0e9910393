# Runs the make-weather program itself (PROGRAM) in the directory WORK:
# --help, a bad option, runs with fixed options whose files are pinned by
# their SHA-256 (three days, and the year of the bundled example), and a
# full disk.  A change to the generator changes the digests; when the change
# is meant, check the new weather (prekobu and the model read it back in
# tests/pre) and put the new digests here.
set(expected_sha256 "85498ac907133fb816d6f4f9566c16b28b5640f31c1264cf9bba0aa4fc42f98b")
# examples/run.sh: make-weather weather.bin --year 88 --days 366 --seed 1988
set(example_sha256 "b1617079a749f64bd39e3cfe2ccc135cf3b5de6d776c46fc5a68c6176465af29")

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

# The file of a run, pinned: its size (the start byte, the header record of
# 16 bytes, 18 framed, DAYS day records of 684 bytes, 696 framed, and the end
# byte) and its digest.
function(expect_pinned what days sha256)
    if(NOT EXISTS ${output})
        message(FATAL_ERROR "${what}: no file ${output}")
    endif()
    file(SIZE ${output} size)
    math(EXPR expected_size "1 + 18 + ${days} * 696 + 1")
    if(NOT size EQUAL expected_size)
        fail("${what}: ${size} bytes, not ${expected_size}")
    endif()
    file(SHA256 ${output} digest)
    if(NOT digest STREQUAL sha256)
        fail("${what}: the weather has changed: SHA-256 ${digest}, pinned ${sha256}")
    endif()
endfunction()

# Three days across the end of year 91 with seed 7, options in both forms.
run_make_weather(--year 91 ${output} --start-day=364 --days 3 --seed=7)
set(summary "make-weather: wrote 3 day records to ${output} (year 91, from day 364, seed 7)\n")
if(NOT status EQUAL 0 OR NOT out STREQUAL summary)
    fail("fixed run: not the summary line with status 0")
endif()
expect_pinned("fixed run" 3 ${expected_sha256})

# The bundled example's year: a leap year of 366 days with the example's seed.
file(REMOVE ${output})
run_make_weather(${output} --year 88 --days 366 --seed 1988)
if(NOT status EQUAL 0)
    fail("example year: status ${status}")
endif()
expect_pinned("example year" 366 ${example_sha256})

# A full disk: a write error, status 1, and no summary line.  One day is
# written whole into the stream's buffer, so the error shows only as the
# file is closed.  (/dev/full is only written to, never replaced.)
if(EXISTS /dev/full)
    run_make_weather(/dev/full --days 1)
    if(NOT status EQUAL 1 OR NOT out STREQUAL "" OR NOT err STREQUAL "make-weather: write error on /dev/full\n")
        fail("full disk: not the write error with status 1")
    endif()
endif()
