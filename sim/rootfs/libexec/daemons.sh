# Starting daemons, for the boot scripts.

# start READY-TEST COMMAND...: returns once the daemon passes the test, or has ended.
start() {
    local is_ready="$1"
    shift
    [ -x "$1" ] || return 0
    echo "+ $*"
    setsid "$@" &
    while ! eval "$is_ready" && kill -0 $! 2>/dev/null; do usleep 20000; done
}

# runs NAME: whether /var/run/NAME.pid names a process.
runs() {
    [ -s "/var/run/$1.pid" ] && kill -0 "$(cat "/var/run/$1.pid")" 2>/dev/null
}

# start_once NAME COMMAND...: for a daemon that is ready when it has written its pid file.
start_once() {
    local name="$1"
    shift
    runs "$name" || start "runs $name" "$@"
}
