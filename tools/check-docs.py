#!/usr/bin/env python3
"""Checks that the README and the engineering notes still describe this repository and build tree.

    tools/check-docs.py --build BUILD_DIR [--root REPO] [FILE.md ...]

Without files it reads README.md, docs/**/*.md, patches/README.md and scripts/windows/README.md.
It reports, one line each, and exits 1 when:
- a relative link or picture (Markdown or <img src>) does not resolve, or its #anchor names no
  heading of the file;
- a repository path named in the text (in code or plain) is missing, or a script a command runs
  directly is not executable;
- a code block runs a program it does not know, or one the build tree lacks (build/...), or another
  tree's program (build-asan/...) that no CMake file of the repository names;
- `cmake --build DIR --target T` names a target that `cmake --build BUILD --target help` lacks;
- a test named as CTest `NAME`, by `ctest -R`, `ctest -L` or `--gtest_filter` matches nothing that
  `ctest -N` lists;
- `--benchmark_filter` selects nothing from its benchmark program;
- brasswick-host is given a command or option its usage does not list;
- a BRASSWICK_ switch is read by no script, CMake or source file.
Code spans and code blocks give paths from the repository's root; links are relative to their file.
"""

import argparse
import fnmatch
import glob
import itertools
import os
import re
import shlex
import subprocess
import sys
import unicodedata

# Programs a code block may run that belong to the system, not to this repository.
SYSTEM_PROGRAMS = {
    "apt", "apt-get", "cd", "cp", "echo", "export", "git", "ls", "mkdir", "rm", "sudo", "wine",
}
SHELLS = {"bash", "sh"}
PYTHONS = {"python3", "/usr/bin/python3"}
# Wrappers whose own options come before the program they run: option -> takes a value.
WRAPPERS = {
    "xvfb-run": {"-a": False, "-s": True, "-n": True, "-e": True, "-f": True, "-p": True, "-w": True},
    "taskset": {"-c": True},
    "time": {},
    "env": {},
    "nice": {"-n": True},
}
LINK = re.compile(r"(!?)\[((?:[^\[\]]|\[[^\]]*\])*)\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
HTML_PICTURE = re.compile(r"<img\b[^>]*\bsrc=[\"']([^\"']+)[\"']", re.I)
BARE_PATH = re.compile(r"(?<![\w./~-])([A-Za-z0-9_.-]+/[A-Za-z0-9_./*-]*[A-Za-z0-9_/*])")
REFERENCE_LINK = re.compile(r"^\s{0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s+\"[^\"]*\")?\s*$")
CODE_SPAN = re.compile(r"(`+)(.+?)\1")
CTEST_NAMES = re.compile(r"\bCTest((?:\s*(?:,|\band\b|\bor\b)?\s*`[^`]+`)+)")
SWITCH = re.compile(r"\bBRASSWICK_[A-Z0-9_]*[A-Z0-9]\b")
ASSIGNMENT = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*=")
VARIABLE = re.compile(r"\$(?:\{([A-Za-z_][A-Za-z0-9_]*)\}|([A-Za-z_][A-Za-z0-9_]*))")
SKIP_SCHEMES = ("http://", "https://", "mailto:", "ftp://")


class Problems:
    def __init__(self):
        self.lines = []

    def add(self, where, message):
        self.lines.append(f"{where}: {message}")


def slug(heading):
    """GitHub's anchor for a heading: lower case, punctuation dropped, spaces to hyphens."""
    text = re.sub(r"`([^`]*)`", r"\1", heading.strip())
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", text)
    text = text.lower()
    kept = []
    for ch in text:
        if ch in " -_" or ch.isalnum() or unicodedata.category(ch).startswith("M"):
            kept.append(ch)
    return "".join(kept).replace(" ", "-")


class Markdown:
    """One Markdown file split into prose (with line numbers) and code blocks."""

    def __init__(self, path):
        self.path = path
        with open(path, encoding="utf-8") as f:
            self.lines = f.read().split("\n")
        self.prose = []   # (line number, text)
        self.blocks = []  # (first line number, [lines])
        fence = None      # the fence that opened the current fenced block
        indented = None   # the current indented block
        previous_blank = True
        for number, line in enumerate(self.lines, 1):
            stripped = line.lstrip()
            if fence is not None:
                if stripped.startswith(fence):
                    fence = None
                else:
                    self.blocks[-1][1].append(line)
                continue
            match = re.match(r"(```+|~~~+)", stripped)
            if match:
                fence = match.group(1)
                indented = None
                self.blocks.append((number + 1, []))
                continue
            if line.startswith(("    ", "\t")) and (indented is not None or previous_blank):
                # An indented code block: starts after a blank line, goes on while indented.
                if indented is None:
                    indented = (number, [])
                    self.blocks.append(indented)
                indented[1].append(line.strip())
                continue
            indented = None
            self.prose.append((number, line))
            previous_blank = not line.strip()

    def headings(self):
        anchors = set()
        seen = {}
        for _, line in self.prose:
            match = re.match(r"^\s{0,3}#{1,6}\s+(.*?)\s*#*\s*$", line)
            if not match:
                continue
            base = slug(match.group(1))
            count = seen.get(base, 0)
            seen[base] = count + 1
            anchors.add(base if count == 0 else f"{base}-{count}")
        return anchors

    def paragraphs(self):
        """Runs of prose lines joined by spaces, with the first line's number."""
        start, text = None, []
        for number, line in self.prose + [(None, "")]:
            if line.strip():
                if start is None:
                    start = number
                text.append(line.strip())
            elif start is not None:
                yield start, " ".join(text)
                start, text = None, []


class BuildTree:
    """What the configured build tree offers: targets, tests, labels, and its programs."""

    def __init__(self, build):
        self.build = os.path.abspath(build)
        self._targets = None
        self._tests = None
        self._labels = None
        self._usage = {}

    def _run(self, command, cwd=None):
        result = subprocess.run(command, cwd=cwd, capture_output=True, text=True, timeout=120)
        return result.returncode, result.stdout + result.stderr

    def targets(self):
        if self._targets is None:
            code, out = self._run(["cmake", "--build", self.build, "--target", "help"])
            if code != 0:
                raise SystemExit(f"cmake --build {self.build} --target help failed:\n{out}")
            names = set()
            for line in out.splitlines():
                line = line.strip()
                if line.startswith("... "):  # Makefile generators
                    names.add(line[4:].split()[0])
                elif ": " in line:  # Ninja
                    names.add(os.path.basename(line.split(": ")[0]))
            self._targets = names
        return self._targets

    def tests(self):
        if self._tests is None:
            code, out = self._run(["ctest", "-N"], cwd=self.build)
            if code != 0:
                raise SystemExit(f"ctest -N in {self.build} failed:\n{out}")
            names = []
            for line in out.splitlines():
                match = re.match(r"\s*Test\s+#\d+:\s+(\S+)", line)
                if match:
                    names.append(match.group(1))
            self._tests = names
        return self._tests

    def labels(self):
        if self._labels is None:
            code, out = self._run(["ctest", "--print-labels"], cwd=self.build)
            self._labels = {line.strip() for line in out.splitlines()[2:] if line.startswith("  ")}
        return self._labels

    def program(self, relative):
        return os.path.join(self.build, relative)

    def usage(self, program):
        if program not in self._usage:
            _, out = self._run([program])
            self._usage[program] = out
        return self._usage[program]


def test_matches(name, tests):
    """A CTest name as the docs give it: a whole test, a GoogleTest suite (with or without its
    instantiation prefix), suite.test, or a glob."""
    for test in tests:
        if test == name or fnmatch.fnmatchcase(test, name):
            return True
        bare = test.split("/", 1)[1] if "/" in test.split(".", 1)[0] else test
        suite = bare.split(".", 1)[0]
        if name == suite or name == bare or bare.startswith(name + ".") or bare.startswith(name + "/"):
            return True
        if fnmatch.fnmatchcase(bare, name):
            return True
    return False


class Checker:
    def __init__(self, root, build, problems):
        self.root = os.path.abspath(root)
        self.build = build
        self.problems = problems
        self.top = {entry for entry in os.listdir(self.root)
                    if not entry.startswith("build") and entry not in (".git",)}
        self._switches = None
        self._cmake_text = None

    # --- repository lookups -------------------------------------------------------------

    def is_repo_path(self, token):
        first = token.split("/", 1)[0]
        return "/" in token and first in self.top and not any(c in token for c in "…<>{}$")

    def repo_path_exists(self, token, base=None):
        path = os.path.join(base or self.root, token.rstrip("/"))
        if any(c in token for c in "*?["):
            return bool(glob.glob(path))
        return os.path.exists(path)

    def _source_files(self):
        # Not the docs themselves, nor the docs check's own fixtures, nor build trees.
        skipped = {os.path.join(self.root, d) for d in ("docs", os.path.join("tests", "docs"))}
        for folder, dirs, files in os.walk(self.root):
            dirs[:] = [d for d in dirs if d != ".git" and not (folder == self.root and d.startswith("build"))
                       and os.path.join(folder, d) not in skipped]
            for name in files:
                if name.endswith((".md", ".png", ".wav", ".ttf", ".otf", ".patch")):
                    continue
                path = os.path.join(folder, name)
                if os.path.abspath(path) == os.path.abspath(__file__):
                    continue
                yield path

    def switches(self):
        if self._switches is None:
            found = set()
            for path in self._source_files():
                try:
                    with open(path, encoding="utf-8", errors="ignore") as f:
                        found.update(SWITCH.findall(f.read()))
                except OSError:
                    pass
            self._switches = found
        return self._switches

    def cmake_text(self):
        if self._cmake_text is None:
            parts = []
            for path in self._source_files():
                if path.endswith(("CMakeLists.txt", ".cmake")):
                    with open(path, encoding="utf-8", errors="ignore") as f:
                        parts.append(f.read())
            self._cmake_text = "\n".join(parts)
        return self._cmake_text

    # --- links --------------------------------------------------------------------------

    def check_links(self, doc, where):
        directory = os.path.dirname(doc.path)
        for number, line in doc.prose:
            text = CODE_SPAN.sub(lambda m: " " * len(m.group(0)), line)
            targets = [(m.group(1) == "!", m.group(3)) for m in LINK.finditer(text)]
            targets += [(True, m.group(1)) for m in HTML_PICTURE.finditer(text)]
            match = REFERENCE_LINK.match(text)
            if match:
                targets.append((False, match.group(1)))
            for picture, target in targets:
                self.check_link(doc, directory, f"{where}:{number}", picture, target)

    def check_link(self, doc, directory, where, picture, target):
        if target.startswith(SKIP_SCHEMES):
            return
        kind = "picture" if picture else "link"
        path, _, anchor = target.partition("#")
        resolved = os.path.normpath(os.path.join(directory, path)) if path else doc.path
        if not os.path.exists(resolved):
            self.problems.add(where, f"broken {kind} {target} ({os.path.relpath(resolved, self.root)} does not exist)")
            return
        if not os.path.realpath(resolved).startswith(self.root + os.sep):
            self.problems.add(where, f"{kind} {target} leaves the repository")
            return
        if anchor:
            if not resolved.endswith(".md"):
                self.problems.add(where, f"{kind} {target}: an anchor into a file that is not Markdown")
            elif anchor not in Markdown(resolved).headings():
                self.problems.add(where, f"dead anchor {target}: no heading '{anchor}' in {os.path.relpath(resolved, self.root)}")

    # --- prose --------------------------------------------------------------------------

    def check_prose(self, doc, where):
        for number, text in doc.paragraphs():
            here = f"{where}:{number}"
            for match in CTEST_NAMES.finditer(text):
                for name in re.findall(r"`([^`]+)`", match.group(1)):
                    if not test_matches(name, self.build.tests()):
                        self.problems.add(here, f"CTest {name}: no such test in the build tree")
            for match in CODE_SPAN.finditer(text):
                self.check_span(match.group(2).strip(), here)
            plain = re.sub(r"<[^>]*>", " ", LINK.sub(" ", CODE_SPAN.sub(" ", text)))
            for switch in SWITCH.findall(plain):
                self.check_switch(switch, here)
            for token in BARE_PATH.findall(plain):
                if self.is_repo_path(token) and not self.repo_path_exists(token):
                    self.problems.add(here, f"{token} does not exist in the repository")

    def check_span(self, span, where):
        for switch in SWITCH.findall(span):
            self.check_switch(switch, where)
        words = span.split()
        command_words = list(itertools.dropwhile(ASSIGNMENT.match, words))
        if not command_words:
            return
        first = command_words[0]
        looks_like_command = (first in SHELLS | PYTHONS | {"cmake", "ctest", "xvfb-run"}
                              or (first.startswith("build/") and len(command_words) > 1)
                              or (self.is_repo_path(first) and len(command_words) > 1 and first.endswith((".sh", ".py"))))
        if looks_like_command:
            self.check_command_line(span, where, {}, prose=True)
            return
        for word in words:
            token = word.strip(".,;:()'\"")
            if self.is_repo_path(token) and not self.repo_path_exists(token):
                self.problems.add(where, f"{token} does not exist in the repository")

    def check_switch(self, switch, where):
        if switch not in self.switches():
            self.problems.add(where, f"{switch}: no script, CMake or source file reads it")

    # --- commands -----------------------------------------------------------------------

    def check_block(self, doc, where, first, lines):
        variables = {}
        joined = []
        start = first
        pending = ""
        for offset, line in enumerate(lines):
            if line.rstrip().endswith("\\"):
                pending += line.rstrip()[:-1] + " "
                continue
            joined.append((start if pending else first + offset, pending + line))
            pending = ""
            start = first + offset + 1
        for number, line in joined:
            self.check_command_line(line, f"{where}:{number}", variables)

    def check_command_line(self, line, where, variables, prose=False):
        def substitute(match):
            name = match.group(1) or match.group(2)
            return variables.get(name, match.group(0))

        line = VARIABLE.sub(substitute, line)
        for switch in SWITCH.findall(line.split("#", 1)[0]):
            self.check_switch(switch, where)
        try:
            lexer = shlex.shlex(line, posix=True, punctuation_chars=";&|")
            lexer.whitespace_split = True
            lexer.commenters = "#"
            tokens = list(lexer)
        except ValueError as error:
            self.problems.add(where, f"cannot read the command ({error})")
            return
        command, cwd = [], ""
        for token in tokens + [";"]:
            if token in (";", "&&", "||", "|", "&"):
                if command:
                    cwd = self.check_command(command, where, variables, cwd, prose)
                command = []
            else:
                command.append(token)

    def check_command(self, words, where, variables, cwd, prose):
        """One simple command; returns the working folder for the next (cd is followed)."""
        while words and ASSIGNMENT.match(words[0]):
            name, _, value = words[0].partition("=")
            if len(words) == 1:
                variables[name] = value
            words = words[1:]
        if not words:
            return cwd
        while words and words[0] in WRAPPERS:
            options = WRAPPERS[words[0]]
            words = words[1:]
            while words and words[0].startswith("-") and words[0].split("=")[0] in options:
                takes = options[words[0].split("=")[0]] and "=" not in words[0]
                words = words[2:] if takes else words[1:]
            while words and ASSIGNMENT.match(words[0]):
                words = words[1:]
        if not words:
            return cwd
        program, arguments = words[0], words[1:]
        base = os.path.join(self.root, cwd)
        if program == "cd":
            target = arguments[0] if arguments else ""
            return os.path.normpath(os.path.join(cwd, target)) if not target.startswith(("/", "~")) else cwd
        if program in SHELLS | PYTHONS:
            scripts = [a for a in arguments if not a.startswith("-")]
            if not scripts:
                self.problems.add(where, f"{program} without a script")
                return cwd
            self.check_script(scripts[0], where, base, executable=False)
            self.check_arguments(arguments[1:], where, base)
        elif program == "cmake":
            self.check_cmake(arguments, where)
        elif program == "ctest":
            self.check_ctest(arguments, where)
        elif program in SYSTEM_PROGRAMS:
            pass
        elif "/" in program:
            self.check_program(program, arguments, where, base)
        elif not prose:
            self.problems.add(where, f"unknown command {program}")
        return cwd

    def check_script(self, path, where, base, executable):
        if path.startswith(("/", "~")) and not path.startswith(self.root):
            return
        if not self.repo_path_exists(path, base):
            self.problems.add(where, f"{path} does not exist in the repository")
        elif executable and not os.access(os.path.join(base, path), os.X_OK):
            self.problems.add(where, f"{path} is run directly but is not executable")

    def check_arguments(self, arguments, where, base):
        for argument in arguments:
            if self.is_repo_path(argument) and not self.repo_path_exists(argument, base):
                self.problems.add(where, f"{argument} does not exist in the repository")

    def check_program(self, program, arguments, where, base):
        tree = program.split("/", 1)[0]
        if tree == "build" and "/" in program:
            path = self.build.program(program.split("/", 1)[1])
            if not os.path.isfile(path) or not os.access(path, os.X_OK):
                self.problems.add(where, f"{program}: no such program in the build tree")
                return
            self.check_program_options(path, arguments, where)
        elif tree.startswith("build-"):
            name = os.path.basename(program)
            if not re.search(r"(?<![A-Za-z0-9_-])" + re.escape(name) + r"(?![A-Za-z0-9_-])", self.cmake_text()):
                self.problems.add(where, f"{program}: no CMake file of the repository names {name}")
        elif self.is_repo_path(program) or program.startswith("./"):
            self.check_script(program, where, base, executable=True)
            self.check_arguments(arguments, where, base)
        elif not program.startswith(("/", "~")):
            self.problems.add(where, f"unknown command {program}")

    def check_program_options(self, path, arguments, where):
        name = os.path.basename(path)
        for argument in arguments:
            if argument.startswith("--benchmark_filter="):
                pattern = argument.split("=", 1)[1]
                result = subprocess.run([path, "--benchmark_list_tests", argument], capture_output=True,
                                        text=True, timeout=120)
                if result.returncode != 0 or not result.stdout.strip():
                    self.problems.add(where, f"{name} --benchmark_filter={pattern} selects no benchmark")
            elif argument.startswith("--gtest_filter="):
                positive = argument.split("=", 1)[1].split("-", 1)[0]
                for pattern in filter(None, positive.split(":")):
                    if not any(fnmatch.fnmatchcase(t, pattern) for t in self.build.tests()):
                        self.problems.add(where, f"--gtest_filter {pattern} matches no test in the build tree")
        if name == "brasswick-host":
            usage = self.build.usage(path)
            commands = set(re.findall(r"^\s{2}([a-z]+)\s", usage, re.M))
            if not arguments or arguments[0] not in commands:
                self.problems.add(where, f"brasswick-host {arguments[0] if arguments else ''}: not a command of its usage")
            for option in (a.split("=")[0] for a in arguments if a.startswith("--")):
                if not re.search(re.escape(option) + r"\b", usage):
                    self.problems.add(where, f"brasswick-host {option}: not an option of its usage")

    def check_cmake(self, arguments, where):
        if "--target" not in arguments:
            return
        index = arguments.index("--target") + 1
        targets = []
        while index < len(arguments) and not arguments[index].startswith("-"):
            targets.append(arguments[index])
            index += 1
        if not targets:
            self.problems.add(where, "cmake --target names no target")
        for target in targets:
            if target not in self.build.targets():
                self.problems.add(where, f"cmake target {target}: not in the build tree's targets")

    def check_ctest(self, arguments, where):
        for option, value in zip(arguments, arguments[1:] + [""]):
            if option == "-R":
                try:
                    pattern = re.compile(value)
                except re.error:
                    self.problems.add(where, f"ctest -R {value}: not a regular expression")
                    continue
                if not any(pattern.search(t) for t in self.build.tests()):
                    self.problems.add(where, f"ctest -R {value} matches no test in the build tree")
            elif option == "-L":
                labels = self.build.labels()
                try:
                    pattern = re.compile(value)
                except re.error:
                    pattern = None
                if pattern is None or not any(pattern.search(label) for label in labels):
                    self.problems.add(where, f"ctest -L {value}: no such label in the build tree")

    # --- a whole file -------------------------------------------------------------------

    def check_file(self, path):
        doc = Markdown(path)
        where = os.path.relpath(path, self.root)
        self.check_links(doc, where)
        self.check_prose(doc, where)
        for first, lines in doc.blocks:
            self.check_block(doc, where, first, lines)


def default_files(root):
    files = [os.path.join(root, "README.md")]
    files += sorted(glob.glob(os.path.join(root, "docs", "**", "*.md"), recursive=True))
    for extra in ("patches/README.md", "scripts/windows/README.md"):
        if os.path.exists(os.path.join(root, extra)):
            files.append(os.path.join(root, extra))
    return files


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("--build", required=True, help="the configured and built tree")
    parser.add_argument("files", nargs="*")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    files = [os.path.abspath(f) for f in args.files] or default_files(root)
    problems = Problems()
    checker = Checker(root, BuildTree(args.build), problems)
    for path in files:
        if not os.path.exists(path):
            problems.add(os.path.relpath(path, root), "no such file")
            continue
        checker.check_file(path)
    for line in problems.lines:
        print(line)
    if problems.lines:
        print(f"{len(problems.lines)} problem(s) in {len(files)} file(s)", file=sys.stderr)
        return 1
    print(f"{len(files)} file(s) checked: links, pictures and commands resolve", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
