"""Another program that holds the clipboard and never finishes handing it
over: it offers a text as UTF8_STRING, announces a large transfer in
pieces, and either hands over PIECES pieces and then sends nothing more, or
(PIECES "slowly") a piece every fifth of a second without end.

    python3 stalledowner.py PIECES TEXT

prints "owned" once it holds the clipboard, "asked" each time the text
itself is asked for, and runs until it is killed."""

import sys
import time

from Xlib import X, Xatom, display
from Xlib.protocol import event


def main():
    slowly = sys.argv[1] == "slowly"
    pieces = 0 if slowly else int(sys.argv[1])
    text = sys.argv[2].encode()
    d = display.Display()
    window = d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
    clipboard = d.intern_atom("CLIPBOARD")
    targets = d.intern_atom("TARGETS")
    utf8 = d.intern_atom("UTF8_STRING")
    incr = d.intern_atom("INCR")
    window.set_selection_owner(clipboard, X.CurrentTime)
    d.flush()
    print("owned", flush=True)
    transfer = None  # (requestor, property, pieces sent)
    while True:
        e = d.next_event()
        if e.type == X.SelectionRequest:
            requestor, prop = e.requestor, e.property
            if e.target == targets:
                requestor.change_property(prop, Xatom.ATOM, 32, [targets, utf8])
            elif e.target == utf8:
                print("asked", flush=True)
                # Announced as far larger than what will come.
                requestor.change_attributes(event_mask=X.PropertyChangeMask)
                requestor.change_property(prop, incr, 32, [100 << 20])
                transfer = [requestor, prop, 0]
            else:
                prop = X.NONE
            notify = event.SelectionNotify(time=e.time, requestor=requestor, selection=e.selection,
                                           target=e.target, property=prop)
            requestor.send_event(notify)
            d.flush()
        elif (e.type == X.PropertyNotify and transfer and e.state == X.PropertyDelete
              and e.window == transfer[0] and e.atom == transfer[1] and (slowly or transfer[2] < pieces)):
            if slowly:
                time.sleep(0.2)
            transfer[0].change_property(transfer[1], utf8, 8, text)
            transfer[2] += 1
            d.flush()


if __name__ == "__main__":
    main()
