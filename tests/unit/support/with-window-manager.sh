#!/bin/sh
# Runs a test program on the display that xvfb-run made, managed by openbox where openbox is
# installed. The program starts once openbox has announced itself on the root window
# (_NET_SUPPORTING_WM_CHECK), not after a guess at how long it takes; 30 s without that fail the
# test.
if command -v openbox >/dev/null; then
    (openbox >/dev/null 2>&1 &)
    tries=0
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
        tries=$((tries + 1))
        if [ "$tries" -gt 300 ]; then
            echo "openbox did not manage the display within 30 s" >&2
            exit 1
        fi
        sleep 0.1
    done
fi
exec "$@"
