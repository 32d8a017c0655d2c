# Sourced by the host scripts: `check <description> <condition>` evaluates the condition and
# prints PASS or FAIL with the description; `report` prints the tally and fails on any failure.
passed=0
failed=0
check() {
    if eval "$2"; then passed=$((passed + 1)); echo "PASS $1"; else failed=$((failed + 1)); echo "FAIL $1"; fi
}
report() {
    echo "$passed passed, $failed failed"
    [ "$failed" -eq 0 ]
}
