"""What the tests of the kobu module share: the suite's programs (their paths
from CTest), the fixtures of the source tree, and small runs of the programs
to compare with."""

import os
import pathlib
import subprocess

import pytest

SOURCE = pathlib.Path(os.environ.get("KOBU_SOURCE_DIR", pathlib.Path(__file__).resolve().parents[2]))
BUILD = pathlib.Path(os.environ.get("KOBU_BUILD_DIR", SOURCE / "build"))
GOLDEN = SOURCE / "tests" / "golden" / "model"
TWO_STACKS_DECK = GOLDEN / "two_stacks.deck"
# 32 hours across a year's end, with missing values and a gap in the hours.
TWO_STACKS_MET = GOLDEN / "two_stacks_met.txt"
EXAMPLE_DECK = SOURCE / "examples" / "kobu.deck"
MET_DATA = SOURCE / "tests" / "met" / "data"

PROGRAMS = {
    "kobu": "model/kobu",
    "prekobu": "pre/prekobu",
    "postkobu": "post/postkobu",
    "make-weather": "pre/make-weather",
    "kobu-results": "results/kobu-results",
    "kobu-met": "met/kobu-met",
}


def program(name):
    path = BUILD / PROGRAMS[name]
    if not path.exists():
        pytest.skip(f"{name} is not built in {BUILD}")
    return str(path)


class Completed:
    def __init__(self, result):
        self.status = result.returncode
        self.out = result.stdout
        self.err = result.stderr.decode("utf-8", "replace")


def run_program(name, *arguments, stdin=None, env=None):
    """A program of the suite on `arguments`, `stdin` the path of its
    standard input."""
    # A sanitizer's runtime loaded for the module is not the programs'.
    environment = {k: v for k, v in os.environ.items() if k != "LD_PRELOAD"}
    environment.update(env or {})
    with open(stdin, "rb") if stdin else open(os.devnull, "rb") as given:
        result = subprocess.run([program(name), *map(str, arguments)], stdin=given, capture_output=True,
                                env=environment)
    return Completed(result)


def kobu_program(deck, met, concentrations, env=None):
    """The kobu program's run: its concentration file, listing and error stream."""
    done = run_program("kobu", met, concentrations, stdin=deck, env=env)
    return done


def example_met(folder, days):
    """The bundled example's weather for `days` days of 1988, as
    examples/run.sh makes it: make-weather, then prekobu."""
    weather = folder / "weather.bin"
    met = folder / "hourly.met"
    assert run_program("make-weather", weather, "--year", "88", "--days", days, "--seed", "1988").status == 0
    card = folder / "prekobu.card"
    card.write_text("%5d%5d\n" % (0, days))
    assert run_program("prekobu", weather, met, stdin=card).status == 0
    return met


@pytest.fixture(scope="session")
def example(tmp_path_factory):
    """The bundled example's deck over three days of its weather, and the
    concentration file the kobu program writes for them."""
    folder = tmp_path_factory.mktemp("example")
    met = example_met(folder, 3)
    concentrations = folder / "concentrations.bin"
    done = kobu_program(EXAMPLE_DECK, met, concentrations)
    assert done.status == 0, done.err
    return {"deck": EXAMPLE_DECK, "met": met, "concentrations": concentrations, "listing": done.out,
            "errors": done.err, "folder": folder}


@pytest.fixture(scope="session")
def two_stacks(tmp_path_factory):
    """The small two-stack site over 32 hours with a gap, run by the kobu program."""
    folder = tmp_path_factory.mktemp("two_stacks")
    concentrations = folder / "concentrations.bin"
    done = kobu_program(TWO_STACKS_DECK, TWO_STACKS_MET, concentrations)
    assert done.status == 0, done.err
    return {"deck": TWO_STACKS_DECK, "met": TWO_STACKS_MET, "concentrations": concentrations, "listing": done.out,
            "errors": done.err, "folder": folder}


def diagnostics_of(errors, program_name):
    """The diagnostics a program wrote to its error stream: one list of lines
    (location line, card, caret) each, the run summary left out."""
    found = []
    for line in errors.splitlines():
        if line.startswith(program_name + ": ") and not line.endswith(": run summary"):
            found.append([line])
        elif line.startswith(program_name + ": run summary"):
            break
        elif found:
            found[-1].append(line)
    return found
