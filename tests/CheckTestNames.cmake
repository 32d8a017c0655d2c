# Fails when a ctest name does not read as words. A parameterised case without a name generator
# shows up as a bare index ("Rates/Test.Name/0") or as the raw bytes of its parameter
# ("16-byte object <0A-D7 ...>"), which differ between builds; either breaks `ctest -R` by name.
#   cmake -DCTEST=<ctest> -DBUILD_DIR=<build folder> -P CheckTestNames.cmake

set(max_length 120)
set(word "[A-Za-z0-9_]+")
set(case_name "[A-Za-z0-9_]*[A-Za-z][A-Za-z0-9_]*")
set(gtest_name "^(${word}/)?${word}\\.${word}(/${case_name}|<[A-Za-z_][A-Za-z0-9_:<>]*>)?$")
set(plain_name "^[A-Za-z][A-Za-z0-9_]*$")

execute_process(COMMAND "${CTEST}" --test-dir "${BUILD_DIR}" -N
    OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "ctest -N failed:\n${listing}")
endif()

string(REGEX MATCHALL "Test +#[0-9]+: [^\n]*" lines "${listing}")
set(bad "")
set(count 0)
foreach(line IN LISTS lines)
    string(REGEX REPLACE "^Test +#[0-9]+: " "" name "${line}")
    math(EXPR count "${count} + 1")
    string(LENGTH "${name}" length)
    if(NOT (name MATCHES "${gtest_name}" OR name MATCHES "${plain_name}") OR length GREATER max_length)
        string(APPEND bad "  ${name}\n")
    endif()
endforeach()

if(count EQUAL 0)
    message(FATAL_ERROR "ctest -N listed no tests in ${BUILD_DIR}")
endif()
if(bad)
    message(FATAL_ERROR "Test names that do not read as words (give the suite a name generator), "
        "or longer than ${max_length} characters:\n${bad}")
endif()
message(STATUS "${count} test names read as words")
