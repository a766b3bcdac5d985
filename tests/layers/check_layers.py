#!/usr/bin/env python3
"""Checks that the sources under src/ keep to the layers.

Usage:
  check_layers.py SRC_DIR                  include rules (below)
  check_layers.py --no-qt READELF PROGRAM  PROGRAM needs no Qt library

Include rules, for every .h and .cpp under SRC_DIR:
  1. Qt headers (<QWidget>, <QtCore/...>, "QString") appear only under a
     ui/ folder, and in the console's main().
  2. A project include ("store/records/account_record.h") points to the
     file's own layer or to one below it (ALLOWED). A ui/ folder is a layer
     of its own above the models; app/ is on top.
  3. Inside store/, a sub-folder includes only itself and the sub-folders
     before it in STORE_ORDER. The files directly in store/ (locks, layout,
     domain table, text conventions) are the store's shared base and are not
     ordered against the sub-folders.
A top-level folder missing from ALLOWED is an error, so a new one is placed
deliberately. Every break is printed as "file:line: reason"; the exit code is
1 when there is one.
"""

import os
import re
import subprocess
import sys

PLAIN = ["platform", "store", "link", "shell"]
SUBSYSTEMS = ["accounts", "services", "policies", "other"]

# Layer -> the layers its files may include besides its own. Subsystem
# models are peers: one does not include another's (move what both need
# down to shell/).
ALLOWED = {
    "platform": set(),
    "store": {"platform"},
    "link": {"platform", "store"},
    "shell": {"platform", "store", "link"},
    **{name: set(PLAIN) for name in SUBSYSTEMS},
    "ui": set(PLAIN + SUBSYSTEMS),
    # The account database plug-in: records and the platform only.
    "accountdb": {"platform", "store"},
    "app": set(PLAIN + SUBSYSTEMS + ["ui"]),
}

# store/'s sub-folders from the bottom up. records: the record layouts;
# addressing: address syntax, address lists, wildcards, groups and alias
# matching, shared by storage and resolution; settings: the settings record
# and its load and save; storage: the installation's files and caches;
# resolution: address resolution and logins over the storage.
STORE_ORDER = ["records", "addressing", "settings", "storage", "directory", "resolution"]

# Files outside ui/ that may include Qt: the console's main().
QT_ALLOWED = {"app/console_main.cpp"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
QT_HEADER = re.compile(r"^(Qt\w*(/|$)|Q[A-Z]\w*$)")


def layer_of(rel):
    """The layer of a path relative to src/: "ui" for any ui/ folder."""
    parts = rel.split("/")
    if "ui" in parts[:-1]:
        return "ui"
    return parts[0]


def store_folder(rel):
    """store/'s sub-folder of a path, or None for store/'s own files."""
    parts = rel.split("/")
    if parts[0] != "store" or len(parts) < 3 or "ui" in parts[:-1]:
        return None
    return parts[1]


def check_file(src, rel, errors):
    layer = layer_of(rel)
    if layer not in ALLOWED:
        errors.append(f"{rel}:1: folder '{rel.split('/')[0]}' is not a known layer")
        return
    folder = store_folder(rel)
    with open(os.path.join(src, rel), encoding="utf-8", errors="replace") as text:
        for number, line in enumerate(text, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(2)
            where = f"{rel}:{number}"
            if QT_HEADER.match(target):
                if layer != "ui" and rel not in QT_ALLOWED:
                    errors.append(f"{where}: Qt header <{target}> outside a ui/ folder")
                continue
            if match.group(1) != '"' or not os.path.isfile(os.path.join(src, target)):
                continue
            target_layer = layer_of(target)
            if target_layer != layer and target_layer not in ALLOWED[layer]:
                errors.append(f"{where}: {layer} includes {target_layer} ({target}), a layer above it or beside it")
                continue
            target_folder = store_folder(target)
            if folder and target_folder and folder != target_folder:
                if target_folder not in STORE_ORDER or folder not in STORE_ORDER:
                    errors.append(f"{where}: store sub-folder missing from STORE_ORDER")
                elif STORE_ORDER.index(target_folder) > STORE_ORDER.index(folder):
                    errors.append(f"{where}: store/{folder} includes store/{target_folder} ({target}), which is above it")


def check_sources(src):
    errors = []
    for directory, _, files in os.walk(src):
        for name in sorted(files):
            if name.endswith((".h", ".cpp")):
                rel = os.path.relpath(os.path.join(directory, name), src).replace(os.sep, "/")
                check_file(src, rel, errors)
    return errors


def check_no_qt(readelf, program):
    dynamic = subprocess.run([readelf, "-d", program], capture_output=True, text=True, check=True).stdout
    needed = re.findall(r"\(NEEDED\).*\[(.*)\]", dynamic)
    return [f"{program}: needs {lib}" for lib in needed if lib.startswith("libQt")]


def main(argv):
    if len(argv) == 4 and argv[1] == "--no-qt":
        errors = check_no_qt(argv[2], argv[3])
    elif len(argv) == 2:
        errors = check_sources(argv[1])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    for error in errors:
        print(error)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
