"""The suite's files from Python: concentration files read and dated as
kobu-results dates them, written back in the same framing, and the hourly
meteorological file as the model reads it."""

import csv
import datetime
import sys

import numpy as np
import pytest

import kobu
from conftest import TWO_STACKS_DECK, TWO_STACKS_MET, run_program


def bits(values):
    return np.asarray(values, dtype=np.float32).view(np.uint32)


def met_stamps(path):
    return [(int(line[0:2]), int(line[2:5]), int(line[5:7])) for line in path.read_text().splitlines() if line.strip()]


def test_records_with_a_gap_are_dated_by_the_hours_of_the_file(two_stacks):
    ds = kobu.read_concentrations(two_stacks["concentrations"], met=TWO_STACKS_MET, deck=TWO_STACKS_DECK)
    stamps = met_stamps(TWO_STACKS_MET)
    assert ds.sizes == {"time": 32, "receptor": 5}
    assert [(int(y), int(d), int(h)) for y, d, h in zip(ds.year, ds.day, ds.hour)] == stamps
    # Each record at the end of its own hour, across the year's end and the
    # hour the file leaves out (86 1 4).
    expected = [datetime.datetime(1900 + y, 1, 1) + datetime.timedelta(days=d - 1, hours=h) for y, d, h in stamps]
    assert list(ds.time.values.astype("datetime64[s]").astype(object)) == expected
    assert (86, 1, 4) not in stamps and (86, 1, 5) in stamps
    assert ds.date.values[0] == "85-12-31 01"
    assert ds.date.values[23] == "85-12-31 24"
    assert ds.date.values[27] == "86-01-01 05"
    assert list(ds.case_hour.values) == list(range(1, 33))
    assert ds.attrs["dated"] == 1
    assert list(ds.name.values[:2]) == ["DOWNWIND, LEVEL WITH THE BASE", "UPWIND"]
    assert ds.chi.attrs["units"] == "g m-3"


def test_every_record_is_dated_as_kobu_results_dates_it(two_stacks, tmp_path):
    ds = kobu.read_concentrations(two_stacks["concentrations"], met=TWO_STACKS_MET, deck=TWO_STACKS_DECK)
    ug = kobu.to_ugm3(ds).chi.values
    done = run_program("kobu-results", "--formats", "csv", "--out", tmp_path / "results", TWO_STACKS_DECK,
                       two_stacks["concentrations"], TWO_STACKS_MET)
    assert done.status == 0, done.err
    with open(tmp_path / "results" / "top.csv", newline="") as f:
        hourly = [row for row in csv.DictReader(f) if row["series"] == "avg1h"]
    # kobu-results' 50 highest 1-hour values, each with its date: the
    # records that hold that value at that receptor have that date here.
    dated = set()
    for row in hourly:
        receptor = int(row["receptor"]) - 1
        records = np.flatnonzero(ug[:, receptor] == np.float32(row["value_ugm3"]))
        assert row["date"] in {ds.date.values[k] for k in records}, row
        dated.update(int(k) for k in records if ds.date.values[k] == row["date"])
    # Among them the first record after the gap (86 1 5, record 28).
    assert len(hourly) == 50 and len(dated) > 20 and 27 in dated


def test_without_the_met_file_the_hours_are_counted(two_stacks):
    ds = kobu.read_concentrations(two_stacks["concentrations"])
    assert list(ds.time.values) == list(range(1, 33))
    assert ds.date.values[24] == "hour 25"
    assert (int(ds.day[24]), int(ds.hour[24])) == (2, 1)
    assert "name" not in ds.coords


def test_a_file_of_running_averages_is_dated_by_the_hours_they_end_at(tmp_path):
    path = tmp_path / "average.bin"
    kobu.write_concentrations(path, np.ones((30, 5), dtype=np.float32))
    dated = kobu.read_concentrations(path, met=TWO_STACKS_MET, window=3)
    assert dated.date.values[0] == "85-12-31 03"
    assert dated.attrs["window"] == 3
    counted = kobu.read_concentrations(path, window=3)
    assert list(counted.case_hour.values[:2]) == [3, 4]
    with pytest.raises(kobu.InputError, match="has 32 hours, the concentration file needs 33"):
        kobu.read_concentrations(path, met=TWO_STACKS_MET, window=4)


def test_a_file_read_and_written_again_is_the_same_file(two_stacks, tmp_path):
    ds = kobu.read_concentrations(two_stacks["concentrations"])
    again = tmp_path / "again.bin"
    kobu.write_concentrations(again, ds)
    assert again.read_bytes() == two_stacks["concentrations"].read_bytes()


def test_values_written_read_back_bit_for_bit_with_their_weather(tmp_path):
    rng = np.random.default_rng(26)
    values = rng.random((40, 400), dtype=np.float32) * np.float32(1e-4)
    values[3, 7] = np.nan
    weather = {"mix": np.arange(40), "dir": np.full(40, 270), "stab": np.full(40, 4), "spd": np.full(40, 5)}
    path = tmp_path / "mine.bin"
    kobu.write_concentrations(path, values, weather)
    ds = kobu.read_concentrations(path)
    assert (bits(ds.chi.values) == bits(values)).all()
    assert list(ds.mix.values) == list(range(40)) and set(ds.dir.values) == {270}
    # No weather: zeros.
    kobu.write_concentrations(path, values[:2, :3])
    plain = kobu.read_concentrations(path)
    assert plain.mix.values.tolist() == [0, 0] and plain.sizes["receptor"] == 3
    with pytest.raises(ValueError, match="more than 400"):
        kobu.write_concentrations(path, np.zeros((1, 401)))
    with pytest.raises(ValueError, match="are in ug m-3"):
        kobu.write_concentrations(path, kobu.to_ugm3(ds))


def test_postkobu_reads_a_file_written_from_python(tmp_path):
    values = np.zeros((48, 2), dtype=np.float32)
    values[30, 1] = np.float32(2.5e-4)
    conc = tmp_path / "conc.bin"
    kobu.write_concentrations(conc, values, {"mix": [800] * 48, "dir": [270] * 48, "stab": [4] * 48,
                                             "spd": [5] * 48})
    deck = tmp_path / "post.deck"
    deck.write_text("TOPVAL    HIGHEST 1-HOUR VALUES\n              1    1    2       0.0       0.0\n"
                    "                   2 1000000.0\nEND\n")
    done = run_program("postkobu", conc, stdin=deck)
    assert done.status == 0, done.err
    listing = done.out.decode("latin-1")
    assert "250.0" in listing or "250.00" in listing, listing
    assert "records read:" in done.err and "48 " + str(conc) in done.err


def test_micrograms_are_the_values_times_a_million_in_32_bits(two_stacks):
    ds = kobu.read_concentrations(two_stacks["concentrations"])
    ug = kobu.to_ugm3(ds)
    assert ug.chi.attrs["units"] == "ug m-3" and ug.chi.dtype == np.float32
    assert (bits(ug.chi.values) == bits(ds.chi.values * np.float32(1e6))).all()
    assert (bits(ds.kobu.to_ugm3().chi.values) == bits(ug.chi.values)).all()
    assert ds.chi.attrs["units"] == "g m-3"


def test_without_xarray_a_dict_of_arrays_with_a_warning(two_stacks, monkeypatch):
    monkeypatch.setitem(sys.modules, "xarray", None)
    with pytest.warns(kobu.KobuWarning, match="xarray is not installed"):
        plain = kobu.read_concentrations(two_stacks["concentrations"], met=TWO_STACKS_MET)
    assert plain["chi"].shape == (32, 5) and plain["chi"].dtype == np.float32
    assert plain["date"][0] == "85-12-31 01" and plain["attrs"]["units"] == "g m-3"


def test_the_met_file_in_the_models_units_missing_values_as_nan(tmp_path):
    frame = kobu.read_met(TWO_STACKS_MET)
    assert len(frame) == 32
    first = frame.iloc[0]
    assert (first.year, first.day, first.hour) == (85, 365, 1)
    f = np.float32
    assert first.wind_speed1 == f(10.0) * f(0.4471)
    assert first.air_temperature == (f(50.0) - f(32.0)) / f(1.8) + f(273.15)
    assert first.stability_class == 4.0
    # Hour 4: wind direction 999, out of range; the optional values are
    # zero (unused), the second wind speed then out of range too.
    assert np.isnan(frame.wind_direction.iloc[3]) and not np.isnan(frame.wind_direction.iloc[2])
    assert np.isnan(frame.wind_speed2).all() and (frame.vptg_plume == 0).all()
    assert str(frame.index[0]) == "1985-12-31 01:00:00"
    assert frame.attrs["units"]["air_temperature"] == "K"

    # PR003 of the deck scales the wind speeds.
    deck = tmp_path / "pr003.deck"
    deck.write_text("PARAMETERS\nPR003   1.0\n9999\nEND \n")
    assert kobu.read_met(TWO_STACKS_MET, deck=deck).wind_speed1.iloc[0] == 10.0
