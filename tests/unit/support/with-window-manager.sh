#!/bin/sh
# Runs a test program on the display that xvfb-run made, managed by openbox where openbox is
# installed. The program starts once openbox has announced itself on the root window
# (_NET_SUPPORTING_WM_CHECK), not after a guess at how long it takes. An openbox that ends before
# it has done so is started again; 60 s without the announcement fail the test, with what
# openbox said.
if command -v openbox >/dev/null; then
    log=$(mktemp)
    trap 'rm -f "$log"' EXIT
    openbox >"$log" 2>&1 &
    manager=$!
    tries=0
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
        tries=$((tries + 1))
        if [ "$tries" -gt 600 ]; then
            echo "openbox did not manage the display within 60 s:" >&2
            cat "$log" >&2
            exit 1
        fi
        if ! kill -0 "$manager" 2>/dev/null; then
            openbox >>"$log" 2>&1 &
            manager=$!
        fi
        sleep 0.1
    done
    rm -f "$log"
    trap - EXIT
fi
exec "$@"
