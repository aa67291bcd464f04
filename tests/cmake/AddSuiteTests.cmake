# Run as a test program's post-build step (cmake -P, see pf_add_test):
# lists the program's tests and writes TESTS_FILE, a ctest file with one
# entry per GoogleTest suite, each running the program once with
# --gtest_filter=<Suite>.*. Starting a process is the dearest part of most of
# our tests, so one process per suite instead of one per test.
#
# Input (-D): PROGRAM (target name), EXECUTABLE, WORKING_DIR, TESTS_FILE,
# TIMEOUT (seconds the listing may take).
cmake_minimum_required(VERSION 3.20)

# A program that cannot list its tests fails this build step and leaves one
# failing entry saying why, so that its suites do not vanish from ctest (an
# echo of the reason, marked WILL_FAIL: it fails on every run).
function(listing_failed reason)
  file(WRITE "${TESTS_FILE}"
    "add_test([==[${PROGRAM}_NOT_LISTED]==] \"${CMAKE_COMMAND}\" -E echo [==[${reason}]==])\n"
    "set_tests_properties([==[${PROGRAM}_NOT_LISTED]==] PROPERTIES WILL_FAIL TRUE)\n")
  message(FATAL_ERROR "${reason}")
endfunction()

execute_process(COMMAND "${EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIR}" TIMEOUT ${TIMEOUT}
  OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  listing_failed("${EXECUTABLE} --gtest_list_tests failed (${result}):\n${output}${errors}")
endif()

# The listing: a line "Suite." (value-parameterised "Prefix/Suite.", typed
# "Suite/0.  # TypeParam = ...") and below it "  Test" lines (parameterised
# "  Test/0  # GetParam() = ..."). Other lines (gtest_main's banner) are not
# ours. A suite runs when it has a test that gtest does not disable: neither
# its suite nor its test name starts with DISABLED_ (after a '/' or not).
string(REPLACE ";" "\\;" lines "${output}")
string(REPLACE "\n" ";" lines "${lines}")
set(suites "")
set(enabled "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #]+)\\.( +#.*)?$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
  elseif(line MATCHES "^  ([^ ]+)" AND DEFINED suite)
    set(test "${CMAKE_MATCH_1}")
    if(NOT suite MATCHES "(^|/)DISABLED_" AND NOT test MATCHES "(^|/)DISABLED_")
      list(APPEND enabled "${suite}")
    endif()
  endif()
endforeach()
if(NOT suites)
  listing_failed("${EXECUTABLE} --gtest_list_tests listed no test:\n${output}")
endif()
list(REMOVE_DUPLICATES suites)

# The entries. A suite entry counts as skipped only when gtest skipped every
# test it ran and none failed (gtest's closing summary): a skip beside a
# pass or a failure is not the suite's result. ctest reads every folder's
# entries into one scope: a suite name that an earlier program registered
# already gets this program's name before it, so that names stay unique.
set(script [=[
set(pf_suite_skipped [==[\[  PASSED  \] 0 tests\.
\[  SKIPPED \] [0-9]+ tests?, listed below:
(\[  SKIPPED \] [^
]*
)*(
 *YOU HAVE [0-9]+ DISABLED TESTS?
*)?$]==])
function(pf_add_suite suite disabled)
  set(name "${suite}")
  if(DEFINED "pf_suite_entry_${name}")
    set(name "@PROGRAM@:${suite}")
  endif()
  set("pf_suite_entry_${name}" 1 PARENT_SCOPE)
  add_test("${name}" [==[@EXECUTABLE@]==] "--gtest_filter=${suite}.*")
  set_tests_properties("${name}" PROPERTIES WORKING_DIRECTORY [==[@WORKING_DIR@]==]
    SKIP_REGULAR_EXPRESSION "${pf_suite_skipped}" DISABLED ${disabled})
endfunction()
]=])
string(CONFIGURE "${script}" script @ONLY)
foreach(suite IN LISTS suites)
  if(suite IN_LIST enabled)
    string(APPEND script "pf_add_suite([==[${suite}]==] FALSE)\n")
  else()
    string(APPEND script "pf_add_suite([==[${suite}]==] TRUE)\n")
  endif()
endforeach()
file(WRITE "${TESTS_FILE}" "${script}")
