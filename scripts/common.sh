# Shared by scripts/test, scripts/run and .ci/run: install what is missing,
# then configure and build one build folder.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Let ccache reuse objects across clones of the repository (CI builds a fresh
# clone on the machine where the developers built).
export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-10G}

pnw_install_deps() {
    local missing=()
    while read -r pkg; do
        [[ -z "$pkg" || "$pkg" == \#* ]] && continue
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
    done < "$ROOT/scripts/deps.txt"
    if ((${#missing[@]})); then
        echo "Installing: ${missing[*]}"
        local sudo=""
        [[ $(id -u) -ne 0 ]] && sudo="sudo"
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
    fi
}

# pnw_build <build-dir> [extra cmake args...]
pnw_build() {
    local dir="$1"; shift
    cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" --parallel "$(nproc)" ${PNW_TARGETS:+--target $PNW_TARGETS}
}

# pnw_ctest <build-dir>: every test, GUI ones on the offscreen platform, each
# case in a process of its own.
pnw_ctest() {
    local dir="$1"
    QT_QPA_PLATFORM=offscreen ctest --test-dir "$dir" --output-on-failure --parallel "$(nproc)" --timeout 600
}

# pnw_whole_runs <build-dir>: each test program once as a whole, so a case
# that leaves something behind for the next one shows. The programs run side
# by side, as ctest runs their cases. A program that ends without gtest's
# summary (killed, crashed, timed out: its buffered output is lost) is named
# with its exit status and the signal that ended it.
pnw_whole_runs() {
    # Absolute: each whole run changes into the folder before writing its log.
    local dir
    dir="$(cd "$1" && pwd)"
    local failed=0 program
    rm -f "$dir/whole-failed.txt"
    find "$dir/bin" -maxdepth 1 -name '*_tests' -type f -executable -print0 |
        xargs -0 -r -n 1 -P "$(nproc)" bash -c '
            cd "$1" || exit 0
            status=0
            QT_QPA_PLATFORM=offscreen timeout -k 30 900 "$2" --gtest_brief=1 > "$2.whole.log" 2>&1 || status=$?
            ((status == 0)) && exit 0
            if ! grep -q "^\[==========\] .* ran\." "$2.whole.log"; then
                how="exit status $status"
                if ((status == 124)); then
                    how+=" (timed out after 900 s)"
                elif ((status > 128)); then
                    how+=", signal $((status - 128)) (SIG$(kill -l $((status - 128)) 2> /dev/null || echo "?"))"
                fi
                echo "ended without its gtest summary: $how" >> "$2.whole.log"
            fi
            echo "$2" >> "$1/whole-failed.txt"' _ "$dir" || true
    if [[ -s "$dir/whole-failed.txt" ]]; then
        while read -r program; do
            echo "FAILED as a whole: $(basename "$program") (see $program.whole.log)"
            tail -n 40 "$program.whole.log"
        done < "$dir/whole-failed.txt"
        failed=1
    fi
    rm -f "$dir/whole-failed.txt"
    return $failed
}

# pnw_test <build-dir>: pnw_ctest, then pnw_whole_runs.
pnw_test() {
    pnw_ctest "$1"
    pnw_whole_runs "$1"
}
