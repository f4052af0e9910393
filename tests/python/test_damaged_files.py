"""Damaged inputs never crash the interpreter: every reader of the module,
fed files cut short and files of random bytes or random text, either reads
them or raises the suite's own errors (InputError, RunError).  A damaged
concentration file is a RunError."""

import warnings

import numpy as np
import pytest

import kobu
from conftest import EXAMPLE_DECK, MET_DATA, TWO_STACKS_DECK, TWO_STACKS_MET


def cut_short(data, count=12, seed=1):
    rng = np.random.default_rng(seed)
    cuts = {0, 1, len(data) // 2, len(data) - 1}
    cuts.update(int(c) for c in rng.integers(1, len(data), count - len(cuts)))
    return [data[:c] for c in sorted(cuts)]


def random_files(seed=26, count=10):
    rng = np.random.default_rng(seed)
    files = []
    for k in range(count):
        size = int(rng.integers(1, 4000))
        if k % 2:
            files.append(rng.integers(0, 256, size, dtype=np.uint8).tobytes())
        else:
            # Text of digits, blanks, points and line ends, which reaches
            # further into the readers of cards and records.
            files.append(bytes(rng.choice(list(b"0123456789 .-\n9999E"), size)))
    return files


def damaged(data):
    return [("cut", d) for d in cut_short(data)] + [("random", d) for d in random_files()]


def read_or_refuse(call):
    """Calls `call`; what it may do is succeed or raise the suite's errors."""
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", kobu.KobuWarning)
        try:
            call()
        except kobu.KobuError as error:
            assert error.message and error.program, error
            return error
    return None


def test_a_concentration_file_cut_inside_a_record_is_a_run_error(two_stacks, tmp_path):
    data = two_stacks["concentrations"].read_bytes()
    record = 1 + 2 + 16 + 4 * 5  # the start byte, then a record of 5 receptors in one segment
    path = tmp_path / "cut.bin"
    path.write_bytes(data[:record + 10])
    with pytest.raises(kobu.RunError) as raised:
        kobu.read_concentrations(path)
    error = raised.value
    assert (error.program, error.file) == ("kobu-results", str(path))
    assert error.message == "not a concentration file: file ends inside a record in record 2"
    # Cut at a record's end: the records before it, with a warning.
    path.write_bytes(data[:1 + 2 * (record - 1)])
    with pytest.warns(kobu.KobuWarning, match="ends without its end mark"):
        assert kobu.read_concentrations(path).sizes["time"] == 2
    with pytest.raises(kobu.RunError, match="does not exist"):
        kobu.read_concentrations(tmp_path / "none.bin")
    # Records of two lengths: two files run together.
    kobu.write_concentrations(tmp_path / "five.bin", np.zeros((2, 5)))
    kobu.write_concentrations(tmp_path / "three.bin", np.zeros((1, 3)))
    path.write_bytes((tmp_path / "five.bin").read_bytes()[:-1] + (tmp_path / "three.bin").read_bytes()[1:])
    with pytest.raises(kobu.RunError, match="record 3 holds 3 receptors, the records before it 5"):
        kobu.read_concentrations(path)
    # A file of another receptor count than the deck's is refused.
    with pytest.raises(kobu.InputError, match="holds 5 receptors, the deck's POINTS section 117"):
        kobu.read_concentrations(two_stacks["concentrations"], deck=EXAMPLE_DECK)


def test_concentration_files(two_stacks, tmp_path):
    path = tmp_path / "damaged.bin"
    for kind, data in damaged(two_stacks["concentrations"].read_bytes()):
        path.write_bytes(data)
        error = read_or_refuse(lambda: kobu.read_concentrations(path, met=TWO_STACKS_MET, deck=TWO_STACKS_DECK))
        if kind == "random":
            assert isinstance(error, kobu.RunError), error


def test_meteorological_files(two_stacks, tmp_path):
    met = tmp_path / "damaged.met"
    for kind, data in damaged(TWO_STACKS_MET.read_bytes()):
        met.write_bytes(data)
        read_or_refuse(lambda: kobu.read_met(met, deck=TWO_STACKS_DECK))
        read_or_refuse(lambda: kobu.read_concentrations(two_stacks["concentrations"], met=met))
        read_or_refuse(lambda: kobu.run(TWO_STACKS_DECK, met))
        read_or_refuse(lambda: kobu.contributions(TWO_STACKS_DECK, met, [1, 30]))


def test_decks(two_stacks, tmp_path):
    deck = tmp_path / "damaged.deck"
    for kind, data in damaged(TWO_STACKS_DECK.read_bytes()):
        deck.write_bytes(data)
        error = read_or_refuse(lambda: kobu.load_site(deck))
        if kind == "random":
            assert isinstance(error, kobu.InputError), error
        read_or_refuse(lambda: kobu.run(deck, TWO_STACKS_MET))
        read_or_refuse(lambda: kobu.contributions(deck, TWO_STACKS_MET, [2]))
        read_or_refuse(lambda: kobu.read_concentrations(two_stacks["concentrations"], deck=deck))
        read_or_refuse(lambda: kobu.read_met(TWO_STACKS_MET, deck=deck))


def test_observations(tmp_path):
    observations = tmp_path / "damaged.csv"
    text = (MET_DATA / "723170TYA.CSV").read_bytes()[:20000]
    for kind, data in damaged(text):
        observations.write_bytes(data)
        read_or_refuse(lambda: kobu.met_from_observations(observations, mixing_height=1000))
