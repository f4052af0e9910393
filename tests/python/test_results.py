"""Results from Python by the tools' own code: design_values is kobu-results'
receptors.csv, met_from_observations the hourly file kobu-met writes."""

import csv
import math

import numpy as np
import pandas as pd
import pytest

import kobu
from conftest import MET_DATA, TWO_STACKS_DECK, TWO_STACKS_MET, run_program


def receptors_csv(folder, *arguments):
    out = folder / "results"
    done = run_program("kobu-results", "--formats", "csv", "--out", out, *arguments)
    assert done.status == 0, done.err
    with open(out / "receptors.csv", newline="") as f:
        rows = list(csv.reader(f))
    return rows[0], rows[1:]


def assert_same_table(frame, header, rows):
    """The frame holds the CSV's columns and rows: the same texts and whole
    numbers, the reals within a relative 1e-6, the coordinates to the
    centimetre the file shows, and no value where the file has none."""
    assert list(frame.columns) == header
    assert len(frame) == len(rows)
    for c, name in enumerate(header):
        for r, row in enumerate(rows):
            written, value = row[c], frame[name].iloc[r]
            if written == "" and name != "name":
                assert pd.isna(value), (name, r, value)
            elif name.endswith("_date") or name == "name":
                assert value == written, (name, r)
            elif name in ("x", "y"):
                assert round(value, 2) == float(written), (name, r)
            elif "." in written or "e" in written:
                assert math.isclose(value, float(written), rel_tol=1e-6), (name, r, value, written)
            else:
                assert int(value) == int(written), (name, r)


@pytest.mark.parametrize("case, threshold", [("two_stacks", 100.0), ("example", None)])
def test_design_values_are_kobu_results_receptors_table(case, threshold, request, tmp_path):
    given = request.getfixturevalue(case)
    ds = kobu.read_concentrations(given["concentrations"], met=given["met"], deck=given["deck"])
    arguments = [given["deck"], given["concentrations"], given["met"]]
    if threshold is not None:
        arguments = ["--threshold", threshold, *arguments]
    header, rows = receptors_csv(tmp_path, *arguments)
    frame = kobu.design_values(ds, threshold=threshold)
    assert_same_table(frame, header, rows)
    # The same from the run in-process.
    run = kobu.run(given["deck"], given["met"]).concentrations
    assert kobu.design_values(run, threshold=threshold).equals(frame)


def test_other_averages_ranks_and_counted_hours(two_stacks, tmp_path):
    ds = kobu.read_concentrations(two_stacks["concentrations"], deck=two_stacks["deck"])
    header, rows = receptors_csv(tmp_path, "--averages", "2,6", "--ranks", "2", two_stacks["deck"],
                                 two_stacks["concentrations"])
    frame = kobu.design_values(ds, averages=(2, 6), ranks=2)
    assert_same_table(frame, header, rows)
    assert frame["avg1h_rank1_date"].iloc[0].startswith("hour ")
    with pytest.raises(ValueError, match="5 hours does not divide 24"):
        kobu.design_values(ds, averages=(5,))
    with pytest.raises(ValueError, match="read the file with deck="):
        kobu.design_values(kobu.read_concentrations(two_stacks["concentrations"]))


def test_running_averages(two_stacks, tmp_path):
    # Records of 3-hour running averages, as AVERAGE writes them.
    ds = kobu.read_concentrations(two_stacks["concentrations"], met=TWO_STACKS_MET, deck=TWO_STACKS_DECK)
    running = tmp_path / "running.bin"
    kobu.write_concentrations(running, ds.chi.values[:30])
    header, rows = receptors_csv(tmp_path, "--window", "3", TWO_STACKS_DECK, running, TWO_STACKS_MET)
    dated = kobu.read_concentrations(running, met=TWO_STACKS_MET, deck=TWO_STACKS_DECK, window=3)
    assert_same_table(kobu.design_values(dated), header, rows)
    with pytest.raises(ValueError, match="read them again with window=2"):
        kobu.design_values(dated, window=2)
    counted = kobu.read_concentrations(running, deck=TWO_STACKS_DECK)
    header, rows = receptors_csv(tmp_path, "--window", "3", TWO_STACKS_DECK, running)
    assert_same_table(kobu.design_values(counted, window=3), header, rows)


@pytest.mark.parametrize("observations, options, arguments", [
    # An EPW file without sky cover, its classes given.
    ("pvgis-45N-8E-2days.epw", {"mixing_height": 800.0, "classes": "classes.csv"},
     ["--mixing-height", "800", "--classes", "classes.csv"]),
    ("723170TYA.CSV", {"mixing_height": 1200.0, "randomize": 7}, ["--mixing-height", "1200", "--randomize", "7"]),
    ("723650TYA.CSV", {"mixing_height": 1000.0, "randomize": False, "year": 90},
     ["--mixing-height", "1000", "--no-randomize", "--year", "90"]),
])
def test_met_from_observations_is_the_hourly_file_of_kobu_met(observations, options, arguments, tmp_path):
    classes = tmp_path / "classes.csv"
    classes.write_text("date,hour,stability_class\n" + "".join(
        f"2009-01-0{d},{h},{1 + (d * h) % 6}\n" for d in (1, 2) for h in range(1, 25)))
    if "classes" in options:
        options = dict(options, classes=classes)
        arguments = [classes if a == "classes.csv" else a for a in arguments]
    hourly = tmp_path / "hourly.met"
    done = run_program("kobu-met", MET_DATA / observations, "--hourly", hourly, *arguments)
    assert done.status == 0, done.err
    written = kobu.read_met(hourly)
    prepared = kobu.met_from_observations(MET_DATA / observations, **options)
    assert list(prepared.columns) == list(written.columns)
    assert len(prepared) == len(written) > 0
    for name in prepared.columns:
        a = prepared[name].to_numpy()
        b = written[name].to_numpy()
        assert ((a == b) | (np.isnan(a) & np.isnan(b)) if a.dtype.kind == "f" else a == b).all(), name


def test_observations_that_kobu_met_refuses(tmp_path):
    with pytest.raises(kobu.InputError) as raised:
        kobu.met_from_observations(MET_DATA / "pvgis-45N-8E-2days.epw", format="csv")
    assert raised.value.program == "kobu-met"
    assert raised.value.file == str(MET_DATA / "pvgis-45N-8E-2days.epw")
    with pytest.raises(ValueError, match="give one of them"):
        kobu.met_from_observations(MET_DATA / "pvgis-45N-8E-2days.epw", mixing_height=800, mixing=tmp_path)
    with pytest.raises(ValueError, match="format"):
        kobu.met_from_observations(MET_DATA / "pvgis-45N-8E-2days.epw", format="grib")
