"""The kobu suite for Python: the model, its files and its results.

The functions run the suite's own C++ code (kobu._kobu) and give its results
as numpy arrays inside xarray and pandas objects:

    read_concentrations  a concentration file as an xarray.Dataset
    read_met             an hourly meteorological file as a pandas.DataFrame
    write_concentrations arrays as a concentration file
    load_site            the site of an input deck
    run                  the model, in-process
    contributions        each stack's part of chosen case-hours
    design_values        the table kobu-results writes as receptors.csv
    met_from_observations the hours kobu-met prepares from observations
    to_ugm3              concentrations in micrograms per cubic metre

Paths are str or os.PathLike.  Errors are InputError (where a program exits
with status 2) and RunError (status 1); warnings are KobuWarning.  See
docs/python.md.
"""

import os
import typing
import warnings

import numpy as np

from ._errors import InputError, KobuError, KobuWarning, RunError
from . import _kobu

__version__ = "3.2"
__all__ = [
    "InputError", "KobuError", "KobuWarning", "RunError", "RunResult", "Site", "contributions",
    "design_values", "load_site", "met_from_observations", "read_concentrations", "read_met", "run",
    "to_ugm3", "write_concentrations",
]

GRAMS = "g m-3"
MICROGRAMS = "ug m-3"
_TO_MICROGRAMS = np.float32(1.0e6)

_WEATHER_UNITS = {
    "wind_direction": "degree", "wind_speed1": "m s-1", "mixing_height": "m", "stability_class": "1",
    "air_temperature": "K", "turbulence_intensity_y": "1", "turbulence_intensity_z": "1",
    "vptg_plume": "K m-1", "vptg_hcrit": "K m-1", "delta_theta": "degree m-1", "wspd_exponent": "1",
    "wind_speed2": "m s-1",
}
_WEATHER_COLUMNS = [
    "wind_direction", "wind_speed1", "mixing_height", "stability_class", "air_temperature",
    "turbulence_intensity_y", "turbulence_intensity_z", "vptg_plume", "vptg_hcrit", "delta_theta",
    "wspd_exponent", "wind_speed2",
]
_HEADER = {
    "mix": "MIX: mixing height as the record holds it, m (9999 unlimited)",
    "dir": "DIR: wind direction, degrees",
    "stab": "STAB: stability class",
    "spd": "SPD: wind speed, m/s",
}


def _path(path):
    return os.fsencode(os.fspath(path))


def _optional_path(path):
    return None if path is None else _path(path)


def _xarray():
    try:
        import xarray
    except ImportError:
        return None
    return xarray


def _pandas():
    import pandas
    return pandas


def _times(year, day, hour):
    """The end of each hour as datetime64, from the year of the century, the
    day of the year and the hour (1 to 24; 0 is the midnight that ends the
    day before): years 50 to 99 are 1950 to 1999, 0 to 49 are 2000 to 2049,
    whose leap years are the model's (a year divisible by 4).  A stamp outside
    the calendar is NaT."""
    year = np.asarray(year, dtype=np.int64)
    day = np.asarray(day, dtype=np.int64)
    hour = np.asarray(hour, dtype=np.int64)
    full = np.where(year >= 50, 1900 + year, 2000 + year)
    days = np.where(year % 4 == 0, 366, 365)
    valid = (year >= 0) & (year <= 99) & (day >= 1) & (day <= days) & (hour >= 0) & (hour <= 24)
    january = (np.where(valid, full, 1970) - 1970).astype("datetime64[Y]").astype("datetime64[h]")
    times = january + ((np.where(valid, day, 1) - 1) * 24 + np.where(valid, hour, 0)).astype("timedelta64[h]")
    times = times.astype("datetime64[ns]")
    times[~valid] = np.datetime64("NaT")
    return times


def _time_axis(d):
    """The time coordinate: real times when the records are dated, else the
    case-hour numbers."""
    if d["dated"]:
        return _times(d["year"], d["day"], d["hour"])
    return d["case_hour"]


def _receptor_coordinates(receptors, dimension="receptor"):
    return {
        "name": (dimension, np.array(receptors["name"], dtype=object)),
        "x": (dimension, receptors["x"], {"units": "m", "long_name": "x of the deck, metres"}),
        "y": (dimension, receptors["y"], {"units": "m", "long_name": "y of the deck, metres"}),
        "height": (dimension, receptors["height"], {"units": "m", "long_name": "receptor ground height"}),
    }


def _receptor_attrs(receptors):
    return {"source_x": receptors["source_x"], "source_y": receptors["source_y"],
            "base_elevation": receptors["base_elevation"]}


def _dataset(d, files, what):
    """The Dataset of a concentration file's records (`d` as _kobu gives it),
    or without xarray a dict of its arrays."""
    chi = d["chi"]
    receptors = d.get("receptors")
    coords = {
        "time": _time_axis(d),
        "case_hour": ("time", d["case_hour"]),
        "year": ("time", d["year"]),
        "day": ("time", d["day"]),
        "hour": ("time", d["hour"]),
        "date": ("time", np.array(d["date"], dtype=object)),
        "receptor": np.arange(1, chi.shape[1] + 1, dtype=np.int32),
    }
    attrs = {"window": d["window"], "dated": int(d["dated"])}
    attrs.update({k: v for k, v in files.items() if v is not None})
    if receptors is not None:
        coords.update(_receptor_coordinates(receptors))
        attrs.update(_receptor_attrs(receptors))
    xr = _xarray()
    if xr is None:
        warnings.warn(f"xarray is not installed: {what} gives a dict of numpy arrays", KobuWarning, stacklevel=3)
        plain = {k: (v[1] if isinstance(v, tuple) else v) for k, v in coords.items()}
        plain.update({k: d[k] for k in ("chi", "mix", "dir", "stab", "spd")})
        plain["attrs"] = dict(attrs, units=GRAMS)
        return plain
    data = {
        "chi": (("time", "receptor"), chi, {"units": GRAMS, "long_name": "concentration"}),
    }
    for name, meaning in _HEADER.items():
        data[name] = ("time", d[name], {"long_name": meaning})
    return xr.Dataset(data, coords=coords, attrs=attrs)


def read_concentrations(path, met=None, deck=None, *, window=1):
    """A concentration file as an xarray.Dataset: `chi` (time x receptor, g/m3
    as stored) and the records' mix, dir, stab and spd.

    With `met`, the hourly meteorological file the model read, the records
    are dated as kobu-results dates them (`time` the end of each record's
    hour; `date` kobu-results' text); without it `time` holds the case-hour
    numbers.  With `deck` the receptors get their names, x, y and heights.
    `window`: the hours of the running averages the records hold (AVERAGE's
    NHRS; 1 for files of kobu and SEQADD).  Without xarray, a dict of numpy
    arrays, with a warning."""
    d = _kobu.read_concentrations(_path(path), _optional_path(met), _optional_path(deck), window)
    files = {"concentration_file": os.fspath(path),
             "meteorological_file": None if met is None else os.fspath(met),
             "deck": None if deck is None else os.fspath(deck)}
    return _dataset(d, files, "read_concentrations")


def _weather_frame(d, units_note):
    pd = _pandas()
    columns = {"year": d["year"], "day": d["day"], "hour": d["hour"]}
    columns.update({name: d[name] for name in _WEATHER_COLUMNS})
    frame = pd.DataFrame(columns, index=pd.Index(_times(d["year"], d["day"], d["hour"]), name="time"))
    frame.attrs["units"] = dict(_WEATHER_UNITS)
    frame.attrs["wind_speed_scale"] = d["wind_speed_scale"]
    frame.attrs["note"] = units_note
    return frame


def read_met(path, deck=None):
    """An hourly meteorological file as a pandas.DataFrame: one row a record
    (indexed by the end of its hour), its year, day and hour and the twelve
    values in the model's units (wind speeds by the deck's PR003, else its
    default; temperatures in kelvin), NaN where a value lies outside the
    range the model takes."""
    d = _kobu.read_met(_path(path), _optional_path(deck))
    return _weather_frame(d, "as the model reads the file; NaN where it would take the previous good value")


def met_from_observations(path, format=None, station=None, mixing=None, mixing_height=None, randomize=None, *,
                          soundings=None, classes=None, year=None):
    """The hours that kobu-met --hourly writes from observations (TMY3, EPW or
    CSV), as read_met gives that file: the same DataFrame, the values as the
    model reads them back with the default PR003.

    `format`: "tmy3", "epw" or "csv" (default: recognised); `station`:
    (latitude, longitude, UTC offset); one of `mixing` (a file of daily mixing
    heights), `mixing_height` (metres, every hour) and `soundings` (a file of
    radiosonde levels); `classes`: a file of stability classes in place of
    Turner's method; `randomize`: None or True to spread directions given in
    tens of degrees (seed 1), an int for another seed, False to keep them;
    `year`: the year of the century that labels the days."""
    seed = 1
    if randomize is None or randomize is True:
        spread = True
    elif randomize is False:
        spread = False
    elif isinstance(randomize, (int, np.integer)) and randomize >= 0:
        spread, seed = True, int(randomize)
    else:
        raise ValueError("randomize: None, True, False or a seed (a whole number of 0 or more)")
    if station is not None:
        station = tuple(float(v) for v in station)
    d = _kobu.met_from_observations(_path(path), format, station, _optional_path(mixing),
                                    None if mixing_height is None else float(mixing_height),
                                    _optional_path(soundings), _optional_path(classes), spread, seed, year)
    return _weather_frame(d, "the hourly records kobu-met writes, as the model reads them back with the default PR003")


def _header_array(weather, records, values):
    if weather is None:
        if hasattr(values, "data_vars") and all(k in values for k in _HEADER):
            weather = values
        else:
            return np.zeros((records, 4), dtype=np.int32)
    if isinstance(weather, np.ndarray) or isinstance(weather, (list, tuple)):
        return np.asarray(weather)
    return np.stack([np.asarray(weather[k]) for k in _HEADER], axis=1)


def _grams(values):
    """The 2-D array of `values` (a Dataset's chi, a DataArray, an array),
    time first, in g/m3."""
    if hasattr(values, "data_vars"):
        values = values["chi"]
    if hasattr(values, "dims"):
        if values.attrs.get("units", GRAMS) != GRAMS:
            raise ValueError("the values are in " + values.attrs["units"] + ": a concentration file holds g/m3")
        if set(values.dims) == {"time", "receptor"}:
            values = values.transpose("time", "receptor")
        values = values.values
    return np.ascontiguousarray(values, dtype=np.float32)


def write_concentrations(path, values, weather=None):
    """Writes `values` (records x receptors in g/m3: an array, a DataArray or
    a Dataset's chi) as a concentration file in the suite's framing, which
    postkobu and kobu-results read.  Each record's MIX, DIR, STAB and SPD come
    from `weather` (a mapping or DataFrame with columns mix, dir, stab, spd,
    or an array of records x 4), or from `values` when it is a Dataset that
    has them, else zeros."""
    chi = _grams(values)
    if chi.ndim != 2:
        raise ValueError("values: an array of records x receptors")
    headers = np.ascontiguousarray(_header_array(weather, chi.shape[0], values), dtype=np.int32)
    _kobu.write_concentrations(_path(path), chi, headers)


class Site(typing.NamedTuple):
    """The site of an input deck, as the model's readers read it."""

    parameters: dict  # "PR001" to "PR025": the values each card sets, by name
    stacks: typing.Any  # DataFrame, one row a stack
    receptors: typing.Any  # DataFrame, one row a receptor
    terrain: typing.Any  # DataFrame, one row a wind direction; empty without TERRAIN
    source: dict  # x, y (m) and base_elevation (m) of the stacks' common source
    pollutant: str


def load_site(deck):
    """The site of the input deck `deck` (its sections up to EXECUTE), through
    the model's own readers: the parameters card by card, the stacks, the
    receptors and the terrain table as DataFrames.  A deck with a fatal error
    raises InputError with the card's line and columns."""
    pd = _pandas()
    d = _kobu.load_site(_path(deck))
    stacks = pd.DataFrame(d["stacks"], index=pd.RangeIndex(1, len(d["stacks"]["code"]) + 1, name="stack"))
    r = d["receptors"]
    receptors = pd.DataFrame({k: r[k] for k in ("name", "x", "y", "height")},
                             index=pd.RangeIndex(1, len(r["name"]) + 1, name="receptor"))
    t = d["terrain"]
    if t["present"]:
        terrain = pd.DataFrame(t["distance"], columns=pd.RangeIndex(1, t["distance"].shape[1] + 1, name="contour"),
                               index=pd.Index(np.arange(10, 361, 10, dtype=np.int32), name="direction"))
        terrain.insert(0, "usable_contours", t["contours"])
        terrain.attrs = {"units": "km", "beginning_height": t["beginning_height"],
                         "contour_increment": t["contour_increment"]}
    else:
        terrain = pd.DataFrame()
    source = {"x": r["source_x"], "y": r["source_y"], "base_elevation": r["base_elevation"]}
    return Site(d["parameters"], stacks, receptors, terrain, source, d["pollutant"])


class RunResult(typing.NamedTuple):
    """What kobu.run gives: the concentrations (as read_concentrations of the
    run's concentration file with its meteorological file and deck), the
    listing, and the run summary."""

    concentrations: typing.Any
    listing: str
    summary: dict


def _summary(errors):
    """The run summary's "key: value" lines as a dict (whole numbers as int; a
    key given more than once, as "records read", with a list)."""
    lines = errors.splitlines()
    heads = [k for k, line in enumerate(lines) if line.endswith(": run summary")]
    summary = {}
    for line in lines[heads[-1] + 1:] if heads else []:
        key, _, value = line.partition(":")
        value = value.strip()
        value = int(value) if value.isdigit() else value
        if key in summary:
            if not isinstance(summary[key], list):
                summary[key] = [summary[key]]
            summary[key].append(value)
        else:
            summary[key] = value
    return summary


def run(deck, met, emissions=None, threads=None):
    """Runs the model on the input deck `deck` over the hourly meteorological
    file `met` (and the hourly emissions file `emissions` when the deck's
    PR024 is 1), in-process, through kobu's own loop: the concentrations, bit
    for bit those of the concentration file kobu writes, as a Dataset (see
    read_concentrations), the listing (its bytes as Latin-1) and the run
    summary.  The GIL is released while the model runs.  `threads`: 1 to
    1024, or None for KOBU_THREADS' rules (unset: every hardware thread).

    A fatal input error raises InputError, a run-time error RunError; the
    run's warnings come as KobuWarning."""
    d = _kobu.run(_path(deck), _path(met), _optional_path(emissions), threads)
    files = {"meteorological_file": os.fspath(met), "deck": os.fspath(deck),
             "emissions_file": None if emissions is None else os.fspath(emissions)}
    dataset = _dataset(d, files, "run")
    return RunResult(dataset, d["listing"].decode("latin-1"), _summary(d["errors"]))


def contributions(deck, met, hours, emissions=None):
    """Each stack's contribution (g/m3) to the concentration at every receptor
    in the case-hours `hours` (counted from 1, as kobu numbers them), as an
    xarray.DataArray hour x stack x receptor; summed over the stacks in
    order, an hour gives the concentration file's values bit for bit."""
    hours = [int(h) for h in np.atleast_1d(hours)]
    d = _kobu.contributions(_path(deck), _path(met), hours, _optional_path(emissions))
    xr = _xarray()
    if xr is None:
        raise ImportError("kobu.contributions needs xarray (Debian package python3-xarray)")
    coords = {
        "hour": d["case_hour"],
        "time": ("hour", _times(d["year"], d["day"], d["hour"])),
        "date": ("hour", np.array(d["date"], dtype=object)),
        "year": ("hour", d["year"]),
        "day": ("hour", d["day"]),
        "hour_of_day": ("hour", d["hour"]),
        "stack": np.array(d["stack"], dtype=object),
        "receptor": np.arange(1, d["values"].shape[2] + 1, dtype=np.int32),
    }
    coords.update(_receptor_coordinates(d["receptors"]))
    attrs = {"units": GRAMS, "long_name": "contribution of each stack"}
    attrs.update(_receptor_attrs(d["receptors"]))
    return xr.DataArray(d["values"], dims=("hour", "stack", "receptor"), coords=coords, attrs=attrs,
                        name="contribution")


def design_values(ds, averages=(1, 3, 8, 24), ranks=4, threshold=None, window=None):
    """The design values of a Dataset of read_concentrations or run, as the
    DataFrame kobu-results writes as receptors.csv (the same columns, one row
    a receptor), by kobu-results' own code.  `threshold` in ug/m3; `window`:
    the hours of the running averages the records hold, by default the
    Dataset's own (running averages form no blocks: the default averages are
    then the records themselves).  The Dataset must have its receptors (read
    with deck=)."""
    pd = _pandas()
    for name in ("name", "x", "y", "height"):
        if name not in ds.coords:
            raise ValueError("design_values needs the receptors of the deck: read the file with deck=")
    own = int(ds.attrs.get("window", 1))
    dated = bool(ds.attrs.get("dated", 0))
    if window is None:
        window = own
    elif window != own and dated:
        raise ValueError(f"the records were dated for window={own}: read them again with window={window}")
    averages = [int(a) for a in averages]
    if window > 1 and averages == [1, 3, 8, 24]:
        # A file of running averages forms no blocks (kobu-results' --window).
        averages = [1]
    chi = _grams(ds)
    table = _kobu.design_values(
        chi, np.asarray(ds["year"].values, dtype=np.int32), np.asarray(ds["day"].values, dtype=np.int32),
        np.asarray(ds["hour"].values, dtype=np.int32), dated, int(window),
        [str(n) for n in ds["name"].values], np.asarray(ds["height"].values, dtype=np.float32),
        np.asarray(ds["x"].values, dtype=np.float32), np.asarray(ds["y"].values, dtype=np.float32),
        float(ds.attrs["source_x"]), float(ds.attrs["source_y"]), averages, int(ranks),
        None if threshold is None else float(threshold))
    columns = {}
    for name, kind, cells in zip(table["columns"], table["kinds"], table["cells"]):
        if kind == "integer":
            columns[name] = pd.array(cells, dtype="Int32")
        elif kind == "real":
            columns[name] = np.array([np.nan if c is None else c for c in cells], dtype=np.float32)
        elif kind == "coordinate":
            columns[name] = np.array(cells, dtype=np.float64)
        else:
            columns[name] = np.array(cells, dtype=object)
    return pd.DataFrame(columns)


def to_ugm3(values):
    """Concentrations in ug/m3: each value times 1e6 in 32-bit reals, as
    kobu-results turns them (for a Dataset, its chi; a DataArray; an array)."""
    if hasattr(values, "data_vars"):
        out = values.copy()
        out["chi"] = to_ugm3(values["chi"])
        return out
    if hasattr(values, "dims"):
        if values.attrs.get("units", GRAMS) != GRAMS:
            raise ValueError("the values are not in g/m3")
        out = values * _TO_MICROGRAMS
        out.attrs = dict(values.attrs, units=MICROGRAMS)
        return out
    if isinstance(values, dict) and "chi" in values:
        return dict(values, chi=to_ugm3(values["chi"]), attrs=dict(values.get("attrs", {}), units=MICROGRAMS))
    return np.asarray(values, dtype=np.float32) * _TO_MICROGRAMS


def _accessor():
    xr = _xarray()
    if xr is None:
        return

    class KobuAccessor:
        """ds.kobu.to_ugm3(): the concentrations in ug/m3."""

        def __init__(self, obj):
            self._obj = obj

        def to_ugm3(self):
            return to_ugm3(self._obj)

    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        xr.register_dataset_accessor("kobu")(KobuAccessor)
        xr.register_dataarray_accessor("kobu")(KobuAccessor)


_accessor()
