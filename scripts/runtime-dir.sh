# Sourced by scripts/run. pnw_runtime_dir <folder>: a session without
# XDG_RUNTIME_DIR (a container, su, ssh) gets <folder> as its private
# runtime folder, made as Qt requires it (owned by the user, mode 0700).
pnw_runtime_dir() {
    [[ -n "${XDG_RUNTIME_DIR:-}" ]] && return 0
    mkdir -p "$1"
    chmod 700 "$1"
    export XDG_RUNTIME_DIR="$1"
}
