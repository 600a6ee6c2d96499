"""The manual pages against the programs' --help.

Usage: man_pages.py MAN_DIR PASSABANDA MANUALETTO

Each page shows no warning under `man --warnings`, and names exactly the
commands and options that its program's --help names: every option of
--help is in the page, and every option of the page is in --help.
"""
import re
import subprocess
import sys

man_dir, passabanda, manualetto = sys.argv[1:4]
failures = []

LONG = re.compile(r"--[a-z0-9àèéìòù]+")
SHORT = re.compile(r"(?<![\w-])-[a-z](?![\w-])")


def page_text(name):
    path = f"{man_dir}/{name}.1"
    done = subprocess.run(["man", "--warnings", "-l", path], capture_output=True, text=True,
                          env={"MANWIDTH": "80", "LC_ALL": "C.UTF-8", "PATH": "/usr/bin:/bin"})
    if done.returncode != 0 or done.stderr.strip():
        failures.append(f"man {name}.1: exit {done.returncode}, warnings: {done.stderr.strip()[:400]}")
    with open(path, encoding="utf-8") as source:
        return source.read().replace("\\-", "-").replace("\\e", "\\")


def help_text(program):
    return subprocess.run([program, "--help"], capture_output=True, text=True, check=True).stdout


def compare(name, help_options, page_options, what):
    for option in sorted(help_options - page_options):
        failures.append(f"{name}.1 does not name the {what} {option} of --help")
    for option in sorted(page_options - help_options):
        failures.append(f"{name}.1 names the {what} {option}, which --help does not")


def without_examples(page):
    """The page but its examples, which may show another program's options."""
    return re.sub(r"\.SH ESEMPI.*?(?=\.SH )", "", page, flags=re.S)


for name, program in (("passabanda", passabanda), ("manualetto", manualetto)):
    page = without_examples(page_text(name))
    usage = help_text(program)
    compare(name, set(LONG.findall(usage)), set(LONG.findall(page)), "option")
    for short in set(SHORT.findall(usage)):
        if short not in SHORT.findall(page):
            failures.append(f"{name}.1 does not name the option {short} of --help")

# The commands of manualetto: the usage lines of --help, the synopsis of the page.
usage_commands = set(re.findall(r"^  manualetto ([a-z]+)", help_text(manualetto), re.M))
page = page_text("manualetto")
synopsis = page.split(".SH SINTESI")[1].split(".SH")[0]
page_commands = set(re.findall(r"^\.B manualetto ([a-z]+)", synopsis, re.M))
compare("manualetto", usage_commands, page_commands, "command")
described = set(re.findall(r"^\.BI? \"?([a-z]+)", page.split(".SH COMANDI")[1].split(".SH")[0], re.M))
for command in sorted(usage_commands - described):
    failures.append(f"manualetto.1 does not describe the command {command} under COMANDI")

for failure in failures:
    print("FAIL:", failure)
print(f"{len(usage_commands)} commands; {len(failures)} failures")
sys.exit(1 if failures else 0)
