#!/bin/sh
# autotool.sh connect|disconnect: notes the owner's wish for priority, which does the dialling.

note() {
    echo "$1" >/var/tmp/con_status.$$
    mv /var/tmp/con_status.$$ /var/tmp/con_status
}

case $1 in
connect) note 1 ;;
disconnect)
    note 0
    pid=$(cat /var/run/ppp0.pid 2>/dev/null) && kill "$pid" || exit 0
    # The pages look at the link as soon as this returns.
    while kill -0 "$pid" 2>/dev/null; do usleep 10000; done
    ;;
*)
    echo "usage: autotool.sh connect|disconnect" >&2
    exit 1
    ;;
esac
