#!/usr/bin/env python3
"""The README's programs as a user copies them.

  readme_snippets.py extract README OUTDIR
      writes the README's one ```c, ```cpp and ```python block to
      OUTDIR/session.c, session.cpp and session.py, and its one ```output
      block to OUTDIR/expected.txt; a file is rewritten only when its text
      changed, so that an edit elsewhere in the README rebuilds nothing.

  readme_snippets.py run --emulator EMU --regsvr REGSVR --module LIB
                         --expected FILE --python-preload LIST
                         PROGRAM... [--python SCRIPT]
      registers LIB in a temporary registry, starts EMU with an 8-channel
      card in slot 2 on a free loopback address, runs each PROGRAM and the
      Python SCRIPT with that address, and fails unless each exits 0 and
      prints FILE's text exactly.
"""
import argparse
import os
import random
import re
import subprocess
import sys
import tempfile
import time

KINDS = {"c": "session.c", "cpp": "session.cpp", "python": "session.py", "output": "expected.txt"}
FENCE = re.compile(r"^```(\w+)[ \t]*\n(.*?)^```[ \t]*$", re.MULTILINE | re.DOTALL)


def extract(readme, outdir):
    with open(readme, encoding="utf-8") as f:
        text = f.read()
    found = {}
    for match in FENCE.finditer(text):
        kind = match.group(1)
        if kind in KINDS:
            found.setdefault(kind, []).append(match.group(2))
    for kind, name in KINDS.items():
        blocks = found.get(kind, [])
        if len(blocks) != 1:
            sys.exit(f"{readme}: {len(blocks)} ```{kind} blocks; the snippet test takes exactly one")
        write_if_changed(os.path.join(outdir, name), blocks[0])
    # The build's record that this README was read: the files above keep
    # their time when their text stays, so nothing is rebuilt for them.
    with open(os.path.join(outdir, "extracted.stamp"), "w", encoding="utf-8"):
        pass


def write_if_changed(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def start_emulator(emulator, log):
    """The emulator on a free address of 127.64.0.0-127.127.255.255, where
    the tests take theirs; its bind decides whether an address is free (an
    emulator that cannot bind exits, so the generous wait for its message
    only matters on a loaded machine)."""
    for _ in range(20):
        host = f"127.{random.randint(64, 127)}.{random.randint(0, 255)}.{random.randint(1, 254)}"
        log.seek(0)
        log.truncate()
        process = subprocess.Popen([emulator, "--host", host, "--slot", "2=mq5400_7108"],
                                   stdout=subprocess.DEVNULL, stderr=log)
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline and process.poll() is None:
            log.seek(0)
            if "mainframe on" in log.read():
                return process, host
            time.sleep(0.05)
        stop(process)
    log.seek(0)
    sys.exit("the emulator could not listen on a free loopback address:\n" + log.read())


def stop(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def run_one(command, env, expected):
    print("==", " ".join(command), flush=True)
    try:
        result = subprocess.run(command, env=env, capture_output=True, text=True, timeout=120)
    except subprocess.TimeoutExpired:
        print("  did not finish within 120 s")
        return False
    sys.stdout.write(result.stdout)
    sys.stdout.write(result.stderr)
    if result.returncode != 0:
        print(f"  exit code {result.returncode}")
        return False
    if result.stdout != expected:
        print("  prints other than the README's output block, which is:\n" + expected)
        return False
    return True


def run(args):
    with open(args.expected, encoding="utf-8") as f:
        expected = f.read()
    with tempfile.TemporaryDirectory() as work:
        env = dict(os.environ, QARN_REGISTRY_DIR=os.path.join(work, "registry"))
        subprocess.run([args.regsvr, "/s", args.module], env=env, check=True)
        with open(os.path.join(work, "emulator.log"), "w+", encoding="utf-8") as log:
            emulator, host = start_emulator(args.emulator, log)
            try:
                ok = all([run_one([program, host], env, expected) for program in args.programs])
                if args.python:
                    # ctypes finds the library as a user's LD_LIBRARY_PATH would.
                    python_env = dict(env, LD_LIBRARY_PATH=os.path.dirname(args.module))
                    if args.python_preload:
                        # The interpreter is not instrumented: the sanitizer runtimes go first.
                        python_env.update(LD_PRELOAD=args.python_preload,
                                          ASAN_OPTIONS="detect_leaks=0:halt_on_error=1")
                    ok = run_one([sys.executable, args.python, host], python_env, expected) and ok
            finally:
                stop(emulator)
    return 0 if ok else 1


def main():
    parser = argparse.ArgumentParser()
    commands = parser.add_subparsers(dest="command", required=True)
    take = commands.add_parser("extract")
    take.add_argument("readme")
    take.add_argument("outdir")
    check = commands.add_parser("run")
    check.add_argument("--emulator", required=True)
    check.add_argument("--regsvr", required=True)
    check.add_argument("--module", required=True)
    check.add_argument("--expected", required=True)
    check.add_argument("--python")
    check.add_argument("--python-preload", default="")
    check.add_argument("programs", nargs="*")
    args = parser.parse_args()
    if args.command == "extract":
        extract(args.readme, args.outdir)
        return 0
    return run(args)


if __name__ == "__main__":
    sys.exit(main())
