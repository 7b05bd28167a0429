"""Another program that holds the clipboard and hands a large text over in
one property, whole, as some programs do instead of in pieces: the
property is built up a part at a time before the owner says it is there.

    python3 onepropertyowner.py FILE [no-targets | mime-refused]

offers the bytes of FILE as UTF8_STRING, prints "owned" once it holds the
clipboard, and runs until it is killed. With "no-targets" it is an old
program that refuses to list what it offers (TARGETS) and only answers for
the text itself; with "mime-refused" it lists text/plain;charset=utf-8 as
well but refuses to give the text in that form."""

import sys

from Xlib import X, Xatom, display
from Xlib.protocol import event

# Each request stays well under the core protocol's request size.
PART = 64 << 10


def main():
    with open(sys.argv[1], "rb") as f:
        text = f.read()
    mode = sys.argv[2] if len(sys.argv) > 2 else ""
    d = display.Display()
    window = d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
    clipboard = d.intern_atom("CLIPBOARD")
    targets = d.intern_atom("TARGETS")
    utf8 = d.intern_atom("UTF8_STRING")
    mime = d.intern_atom("text/plain;charset=utf-8")
    listed = [targets, mime, utf8] if mode == "mime-refused" else [targets, utf8]
    window.set_selection_owner(clipboard, X.CurrentTime)
    d.flush()
    print("owned", flush=True)
    while True:
        e = d.next_event()
        if e.type != X.SelectionRequest:
            continue
        requestor, prop = e.requestor, e.property
        if e.target == targets and mode != "no-targets":
            requestor.change_property(prop, Xatom.ATOM, 32, listed)
        elif e.target == utf8:
            requestor.change_property(prop, utf8, 8, text[:PART])
            for at in range(PART, len(text), PART):
                requestor.change_property(prop, utf8, 8, text[at:at + PART], mode=X.PropModeAppend)
        else:
            prop = X.NONE
        notify = event.SelectionNotify(time=e.time, requestor=requestor, selection=e.selection,
                                       target=e.target, property=prop)
        requestor.send_event(notify)
        d.flush()


if __name__ == "__main__":
    main()
