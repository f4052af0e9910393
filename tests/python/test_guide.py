"""The worked session of docs/python.md, line for line, on three days of the
bundled example: the guide's code stays true."""

import re
import shutil

import numpy as np
import pytest

from conftest import SOURCE

pytest.importorskip("matplotlib")


def test_the_guides_session_runs(example, tmp_path, monkeypatch, capsys):
    guide = (SOURCE / "docs" / "python.md").read_text()
    blocks = re.findall(r"```python\n(.*?)```", guide, re.S)
    assert len(blocks) >= 8
    (tmp_path / "examples" / "output").mkdir(parents=True)
    shutil.copy(example["deck"], tmp_path / "examples" / "kobu.deck")
    shutil.copy(example["concentrations"], tmp_path / "examples" / "output" / "concentrations.bin")
    shutil.copy(example["met"], tmp_path / "examples" / "output" / "hourly.met")
    monkeypatch.chdir(tmp_path)
    session = {}
    for block in blocks:
        exec(compile(block, "docs/python.md", "exec"), session)
    assert session["same"].all()
    assert session["ds"].sizes == {"time": 72, "receptor": 117}
    assert "kobu: typo.deck:18: error: READ ERROR IN POINTS" in capsys.readouterr().out
    # The hour's parts at the worst receptor sum to its value.
    parts = session["parts"].sel(receptor=session["worst"]).values[0]
    total = np.float32(0)
    for part in parts:
        total = total + part
    assert total == session["ug"].sel(receptor=session["worst"], time=session["when"]).item()
    assert (tmp_path / "worst-receptor.png").stat().st_size > 0
    assert (tmp_path / "highest-map.png").stat().st_size > 0
