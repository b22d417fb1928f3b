#!/usr/bin/env python3
"""The RPATH and RUNPATH of every ELF file of a build folder and of its install.

The loader reads an empty entry, and a relative one, against the current
folder: a library planted where a user runs a program from would be loaded.
Only absolute entries and ones starting with $ORIGIN are sound. Installs the
build into a scratch prefix (removed on exit) under the component name, so
that the build's install_manifest.txt stays the record of the user's own
install, and checks both trees. Names each file and entry that fails.

    check_runpaths.py [--cmake CMAKE] [--readelf READELF] BUILD_DIR
"""

import argparse
import os
import re
import signal
import stat
import subprocess
import sys
import tempfile

ELF_MAGIC = b"\x7fELF"
# e_type of programs and shared objects; object files have no dynamic section.
LINKED_TYPES = (2, 3)
ORIGIN = re.compile(r"^\$(ORIGIN|\{ORIGIN\})(/|$)")
SEARCH_PATH = re.compile(r"\((RPATH|RUNPATH)\)\s+Library r(?:un)?path: \[(.*)\]$")


def is_linked_elf(path):
    """A program or shared object, read from its header; never follows a link."""
    try:
        if not stat.S_ISREG(os.lstat(path).st_mode):
            return False
        fd = os.open(path, os.O_RDONLY | os.O_NOFOLLOW | os.O_NONBLOCK)
        with os.fdopen(fd, "rb") as file:
            header = file.read(18)
    except OSError:  # gone meanwhile, or unreadable: not one of ours
        return False
    if len(header) < 18 or header[:4] != ELF_MAGIC:
        return False
    order = "little" if header[5] == 1 else "big"
    return int.from_bytes(header[16:18], order) in LINKED_TYPES


def elf_files(root):
    """The programs and shared objects below root, not those of other builds
    in it (the README puts build/release below build/)."""
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(s for s in subfolders if not os.path.exists(os.path.join(folder, s, "CMakeCache.txt")))
        for name in sorted(files):
            path = os.path.join(folder, name)
            if is_linked_elf(path):
                yield path


def search_paths(readelf, path):
    """(tag, value) of each RPATH and RUNPATH in the file's dynamic section."""
    run = subprocess.run([readelf, "-d", "-W", path], capture_output=True, text=True,
                         env=dict(os.environ, LC_ALL="C"), check=False)
    if run.returncode != 0:
        raise RuntimeError(f"{readelf} could not read it: {run.stderr.strip()}")
    return [m.groups() for m in map(SEARCH_PATH.search, run.stdout.splitlines()) if m]


def faults(value):
    """What is wrong with the entries of a search path, empty if nothing."""
    entries = value.split(":")
    empty = [str(number) for number, entry in enumerate(entries, 1) if entry == ""]
    found = [f"empty {'entry' if len(empty) == 1 else 'entries'} {', '.join(empty)} (the current folder)"] if empty else []
    found += [f"relative entry '{entry}'" for entry in entries
              if entry and not entry.startswith("/") and not ORIGIN.match(entry)]
    return found


def check_tree(readelf, root, label):
    """Prints each fault below root; returns (files checked, faults found)."""
    checked = failed = 0
    for path in elf_files(root):
        shown = os.path.join(label, os.path.relpath(path, root))
        try:
            paths = search_paths(readelf, path)
        except RuntimeError as error:
            if not os.path.exists(path):
                continue
            print(f"FAIL: {shown}: {error}")
            failed += 1
            continue
        checked += 1
        for tag, value in paths:
            found = faults(value)
            if found:
                print(f"FAIL: {shown}: {tag} '{value}': {'; '.join(found)}")
                failed += 1
    return checked, failed


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--cmake", default="cmake")
    parser.add_argument("--readelf", default="readelf")
    parser.add_argument("build")
    args = parser.parse_args()
    # Stopped with SIGTERM, it still removes the scratch prefix.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))

    build = os.path.realpath(args.build)
    checked, failed = check_tree(args.readelf, build, "<build>")
    with tempfile.TemporaryDirectory(prefix="qarn-runpaths.") as prefix:
        install = subprocess.run([args.cmake, "--install", build, "--prefix", prefix, "--component", "Unspecified"],
                                 capture_output=True, text=True, check=False)
        if install.returncode != 0:
            print(f"FAIL: installing {build} failed:\n{install.stdout}{install.stderr}")
            return 1
        installed, installed_failed = check_tree(args.readelf, prefix, "<install>")
    if checked == 0 or installed == 0:
        print(f"FAIL: no ELF file found in {'the build' if checked == 0 else 'the install'}")
        return 1
    if failed:
        print(f"Files an older build left count too: ninja -C {build} -t cleandead removes those it no longer makes.")
    checked += installed
    failed += installed_failed
    if failed:
        print(f"{failed} unsound search paths in {checked} ELF files")
        return 1
    print(f"{checked} ELF files ({installed} installed): every RPATH and RUNPATH entry is absolute or $ORIGIN")
    return 0


if __name__ == "__main__":
    sys.exit(main())
