"""The model in-process: kobu.run gives the kobu program's concentrations and
listing, byte for byte, on any number of threads and without holding the
GIL, and a Ctrl-C ends it between hours; its errors and warnings are the
program's; kobu.load_site and kobu.contributions read the deck by the model's
readers."""

import _thread
import pickle
import signal
import threading
import time

import numpy as np
import pytest

import kobu
from conftest import (EXAMPLE_DECK, TWO_STACKS_DECK, TWO_STACKS_MET, diagnostics_of, example_met,
                      kobu_program)


def bits(values):
    return np.asarray(values, dtype=np.float32).view(np.uint32)


@pytest.mark.parametrize("case", ["example", "two_stacks"])
def test_the_run_is_the_kobu_program_bit_for_bit(case, request):
    given = request.getfixturevalue(case)
    result = kobu.run(given["deck"], given["met"])
    from_file = kobu.read_concentrations(given["concentrations"], met=given["met"], deck=given["deck"])
    ds = result.concentrations
    assert ds.chi.shape == from_file.chi.shape
    assert (bits(ds.chi.values) == bits(from_file.chi.values)).all()
    for name in ("mix", "dir", "stab", "spd", "date", "year", "day", "hour", "name", "x", "y", "height"):
        assert (ds[name].values == from_file[name].values).all(), name
    assert result.listing == given["listing"].decode("latin-1")
    # The summary is the program's, but for the concentration file's name
    # and the wall time.
    program = kobu_summary(given["errors"])
    assert {k: v for k, v in result.summary.items() if k not in ("records written", "wall time")} == \
        {k: v for k, v in program.items() if k not in ("records written", "wall time")}
    assert result.summary["records written"].split()[0] == str(ds.sizes["time"])


def kobu_summary(errors):
    return kobu._summary(errors)


def test_any_number_of_threads_gives_the_same_values(example):
    one = kobu.run(example["deck"], example["met"], threads=1).concentrations
    many = kobu.run(example["deck"], example["met"], threads=5).concentrations
    assert (bits(one.chi.values) == bits(many.chi.values)).all()
    for wrong in (0, 1025):
        with pytest.raises(ValueError, match="from 1 to 1024"):
            kobu.run(example["deck"], example["met"], threads=wrong)


def test_kobu_threads_is_taken_by_its_rules(example, monkeypatch):
    monkeypatch.setenv("KOBU_THREADS", "zero")
    with pytest.warns(kobu.KobuWarning, match="KOBU_THREADS=zero is not a number of threads") as caught:
        result = kobu.run(example["deck"], example["met"])
    assert result.summary["warnings"] == 1 and len(caught) == 1
    monkeypatch.setenv("KOBU_THREADS", "2")
    assert kobu.run(example["deck"], example["met"]).summary["warnings"] == 0


def heavy_deck(folder):
    """The example's site with 35 stacks and 400 receptors (its own, again
    and again): thirty times the work of an hour."""
    lines = EXAMPLE_DECK.read_text().splitlines()
    stacks = lines.index("STACKS")
    points = lines.index("POINTS")
    end_of = [k for k, line in enumerate(lines) if line.startswith("9999")]
    stacks_end = min(k for k in end_of if k > stacks)
    points_end = min(k for k in end_of if k > points)
    stack_cards = lines[stacks + 2:stacks_end]
    receptor_cards = lines[points + 1:points_end]
    many_stacks = [("S%-3d" % k) + stack_cards[k % len(stack_cards)][4:] for k in range(35)]
    many_receptors = [receptor_cards[k % len(receptor_cards)] for k in range(400)]
    deck = lines[:stacks + 2] + many_stacks + lines[stacks_end:points + 1] + many_receptors + lines[points_end:]
    path = folder / "heavy.deck"
    path.write_text("\n".join(deck) + "\n")
    return path


def test_the_model_runs_without_the_gil(tmp_path):
    deck = heavy_deck(tmp_path)
    met = example_met(tmp_path, 366)
    ticks = []
    done = threading.Event()

    def tick():
        while not done.is_set():
            ticks.append(time.perf_counter())
            time.sleep(0.001)

    ticker = threading.Thread(target=tick)
    ticker.start()
    started = time.perf_counter()
    try:
        result = kobu.run(deck, met, threads=1)
    finally:
        ended = time.perf_counter()
        done.set()
        ticker.join()
    assert result.concentrations.sizes == {"time": 366 * 24, "receptor": 400}
    during = [t for t in ticks if started <= t <= ended]
    gaps = np.diff([started, *during, ended])
    # Held for the run, the GIL would stop the ticks for all of it.
    assert ended - started > 0.2
    assert gaps.max() < 0.5 * (ended - started), (gaps.max(), ended - started)


def test_ctrl_c_ends_a_run_at_its_next_hour(tmp_path):
    deck = heavy_deck(tmp_path)
    met = example_met(tmp_path, 366)
    started = time.perf_counter()
    whole = kobu.run(deck, met, threads=1)
    taken = time.perf_counter() - started
    assert taken > 0.2
    # Ctrl-C a tenth of the way in: the run ends within the module's
    # 50 ms of looking, not at the end of its hours.  (Python's own handler,
    # also where the tests were started to ignore SIGINT.)
    ctrl_c = threading.Timer(taken / 10, _thread.interrupt_main)
    handler = signal.signal(signal.SIGINT, signal.default_int_handler)
    try:
        started = time.perf_counter()
        ctrl_c.start()
        with pytest.raises(KeyboardInterrupt):
            kobu.run(deck, met, threads=1)
        interrupted = time.perf_counter() - started
        ctrl_c.join()
    finally:
        signal.signal(signal.SIGINT, handler)
    assert interrupted < taken / 10 + 0.5 * taken, (interrupted, taken)
    # Nothing of the interrupted run is left over: the next is whole.
    again = kobu.run(deck, met, threads=2)
    assert (bits(again.concentrations.chi.values) == bits(whole.concentrations.chi.values)).all()


def with_card(tmp_path, old, new):
    text = TWO_STACKS_DECK.read_text()
    assert old in text
    deck = tmp_path / "changed.deck"
    deck.write_text(text.replace(old, new))
    return deck


def test_a_bad_deck_raises_an_input_error_with_the_cards_line_and_columns(tmp_path):
    deck = with_card(tmp_path, "HILL            2.60     -3.00", "HILL            2.60     north")
    with pytest.raises(kobu.InputError) as raised:
        kobu.run(deck, TWO_STACKS_MET)
    error = raised.value
    assert (error.program, error.file, error.line, error.columns) == ("kobu", str(deck), 13, (21, 30))
    assert error.message == "READ ERROR IN POINTS"
    # The diagnostic the program writes, the deck named by its path.
    program = kobu_program(deck, TWO_STACKS_MET, tmp_path / "conc.bin")
    assert program.status == 2
    [written] = diagnostics_of(program.err, "kobu")
    assert error.diagnostic.splitlines() == [written[0].replace("<stdin>", str(deck)), *written[1:]]
    assert str(error) == error.diagnostic.rstrip("\n")
    # It goes to another process whole (multiprocessing, concurrent.futures).
    again = pickle.loads(pickle.dumps(error))
    assert (type(again), again.line, again.columns, str(again)) == (kobu.InputError, 13, (21, 30), str(error))
    # load_site reads the same deck with the same readers.
    with pytest.raises(kobu.InputError) as loading:
        kobu.load_site(deck)
    assert (loading.value.line, loading.value.columns) == (13, (21, 30))


def test_the_programs_warnings_are_python_warnings_one_each(tmp_path):
    deck = with_card(tmp_path, "PR022   0.\n", "PR022   0." + " " * 52 + "a note\n")
    with pytest.warns(kobu.KobuWarning) as caught:
        result = kobu.run(deck, TWO_STACKS_MET)
    program = kobu_program(deck, TWO_STACKS_MET, tmp_path / "conc.bin")
    written = [d for d in diagnostics_of(program.err, "kobu") if ": warning: " in d[0]]
    assert len(caught) == len(written) == result.summary["warnings"] == 1
    warning = caught[0].message
    assert (warning.file, warning.line, warning.columns) == (str(deck), 2, (63, 68))
    assert "characters past the last field are not read" in warning.message
    assert caught[0].filename == __file__


def test_run_time_errors_and_a_missing_emissions_file(tmp_path):
    with pytest.raises(kobu.RunError, match="does not exist") as raised:
        kobu.run(TWO_STACKS_DECK, tmp_path / "no such file")
    assert raised.value.program == "kobu"
    with pytest.raises(kobu.RunError, match="cannot open the input deck"):
        kobu.run(tmp_path / "no deck", TWO_STACKS_MET)
    hourly = with_card(tmp_path, "PR022   0.\n", "PR022   0.\nPR024   1.\n")
    with pytest.raises(kobu.InputError, match="PR024 1"):
        kobu.run(hourly, TWO_STACKS_MET)


def test_a_fatal_error_in_the_hours_is_the_programs(tmp_path):
    lines = TWO_STACKS_MET.read_text().splitlines(keepends=True)
    lines[5] = lines[5][:15] + "  x" + lines[5][18:]
    met = tmp_path / "bad.met"
    met.write_text("".join(lines))
    with pytest.raises(kobu.InputError) as raised:
        kobu.run(TWO_STACKS_DECK, met)
    error = raised.value
    assert error.message.startswith("FORMAT ERROR IN METEOROLOGICAL DATA.")
    assert (error.file, error.line, error.columns) == (str(met), 6, (15, 20))
    with pytest.raises(kobu.InputError) as reading:
        kobu.read_met(met)
    assert (reading.value.message, reading.value.line, reading.value.columns) == (error.message, 6, (15, 20))


def test_the_site_through_the_models_readers():
    site = kobu.load_site(EXAMPLE_DECK)
    assert list(site.stacks.code) == ["U1", "U2", "U3", "AUX"]
    assert site.stacks.loc[4, "emission_rate"] == np.float32(40.0)
    assert len(site.receptors) == 117 and site.receptors.loc[1, "name"] == "RING  1.0 KM BEARING   0.0"
    # The deck's kilometres and feet in metres, by PR001 and PR002.
    assert site.receptors.loc[1, "x"] == np.float32(10.0) * np.float32(1000.0)
    assert site.receptors.loc[1, "height"] == np.float32(1058.0) * np.float32(0.3048)
    assert site.source == {"x": 10000.0, "y": 20000.0, "base_elevation": float(np.float32(1050.0) * np.float32(0.3048))}
    assert site.parameters["PR009"] == {"partial_penetration": 1, "vptg_above_lid": np.float32(0.006)}
    assert site.parameters["PR003"]["wind_speed_scale"] == np.float32(0.4471)
    assert site.parameters["PR007"]["sigma_y_table"]["a"].shape == (3, 6)
    assert site.terrain.shape == (36, 21) and site.terrain.attrs["units"] == "km"
    assert site.pollutant == "SO2"
    assert kobu.load_site(TWO_STACKS_DECK).terrain.empty


def test_contributions_sum_to_the_runs_values(example):
    result = kobu.run(example["deck"], example["met"]).concentrations
    hours = [5, 40, 5, 70]
    parts = kobu.contributions(example["deck"], example["met"], hours)
    assert parts.dims == ("hour", "stack", "receptor")
    # (DataArray.stack is a method: the coordinate is parts["stack"].)
    assert list(parts.hour.values) == hours and list(parts["stack"].values) == ["U1", "U2", "U3", "AUX"]
    assert list(parts.date.values) == [result.date.values[h - 1] for h in hours]
    for k, hour in enumerate(hours):
        total = np.zeros(parts.sizes["receptor"], dtype=np.float32)
        for s in range(parts.sizes["stack"]):
            total = total + parts.values[k, s]
        assert (bits(total) == bits(result.chi.values[hour - 1])).all()
    with pytest.raises(kobu.InputError, match="the hourly files hold 72 case-hours"):
        kobu.contributions(example["deck"], example["met"], [73])
