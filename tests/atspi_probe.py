#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Corvane developers
# SPDX-License-Identifier: MIT
"""Reads and presses a program's controls through AT-SPI, as a screen reader does.

  atspi_probe.py APP tree            one JSON object per line for every node
  atspi_probe.py APP shallow         the same, but nothing inside a web document
  atspi_probe.py APP press PATH      the node's Press action (PATH: indices, "0.3.1")
  atspi_probe.py APP settext PATH T  the node's editable text
  atspi_probe.py APP listen          one JSON object per line for every event of APP's
                                     that a screen reader speaks from, as they come;
                                     "listening" first, once the listeners are in place

Waits up to 20 s for APP to be on the accessibility bus.
"""
import json
import sys
import time

import pyatspi


def find_app(name):
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == name:
                return app
        time.sleep(0.2)
    sys.exit("no application %r on the accessibility bus" % name)


def role_name(node):
    # AT-SPI 2.50 (Debian 13) names the push button role "button": the tree
    # and the events give one name on every version.
    role = node.getRoleName()
    return "push button" if role == "button" else role


def walk(node, path, out, depth=0, shallow=False):
    states = node.getState().getStates()
    try:
        action = node.queryAction()
        actions = [action.getName(i) for i in range(action.nActions)]
    except NotImplementedError:
        actions = []
    value = None
    try:
        value = node.queryValue().currentValue
    except NotImplementedError:
        pass
    out.write(json.dumps({
        "path": ".".join(map(str, path)),
        "role": role_name(node),
        "name": node.name,
        "description": node.description,
        "states": sorted(s.value_nick for s in states),
        "actions": actions,
        "value": value,
    }) + "\n")
    if shallow and node.getRoleName() == "document web":
        return
    if depth < 40:
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is not None:
                walk(child, path + [i], out, depth + 1, shallow)


def node_at(app, path):
    node = app
    for i in [int(p) for p in path.split(".") if p != ""]:
        node = node.getChildAtIndex(i)
    return node


LISTENED = [
    "object:state-changed:focused",
    "object:state-changed:showing",
    "object:property-change:accessible-name",
    "object:property-change:accessible-description",
    "object:property-change:accessible-value",
    "object:value-changed",
    "object:announcement",
    "window:activate",
    "window:deactivate",
    "focus:",
]


def listen(name):
    def heard(event):
        try:
            app = event.source.getApplication()
            if app is None or app.name != name:
                return
            source = event.source
            out = {
                "type": event.type,
                "detail1": event.detail1,
                "data": event.any_data if isinstance(event.any_data, (str, int, float)) else None,
                "role": role_name(source),
                "name": source.name,
                "description": source.description,
            }
        except Exception:  # an object gone before it is read
            return
        sys.stdout.write(json.dumps(out) + "\n")
        sys.stdout.flush()

    for kind in LISTENED:
        pyatspi.Registry.registerEventListener(heard, kind)
    sys.stdout.write(json.dumps({"type": "listening"}) + "\n")
    sys.stdout.flush()
    pyatspi.Registry.start()


def main():
    command = sys.argv[2]
    if command == "listen":
        listen(sys.argv[1])
        return
    app = find_app(sys.argv[1])
    if command in ("tree", "shallow"):
        walk(app, [], sys.stdout, shallow=command == "shallow")
    elif command == "press":
        action = node_at(app, sys.argv[3]).queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        action.doAction(names.index("Press"))
    elif command == "settext":
        node_at(app, sys.argv[3]).queryEditableText().setTextContents(sys.argv[4])
    else:
        sys.exit("unknown command " + command)


main()
