"""The sample writer, and stubs that match the module."""

import ast
import keyword
import os
import subprocess
import sys

import pytest

import pcb_offline_data as pod

HERE = os.path.dirname(os.path.abspath(__file__))


def test_sample_describes_what_it_wrote(tmp_path):
    summary = pod.sample.write(tmp_path / "aoi", cameras=1)
    assert summary["windows"] == 600 and summary["units"] == 4
    assert os.path.isfile(tmp_path / "aoi" / "Calibration" / "ccd0.json")
    assert not os.path.exists(tmp_path / "aoi" / "Calibration" / "ccd1.json")


@pytest.mark.parametrize("as_path", [str, os.fsencode], ids=["str", "bytes"])
def test_sample_is_written_where_the_folder_names(tmp_path, as_path):
    folder = str(tmp_path / "aoi")
    summary = pod.sample.write(as_path(folder), cameras=1)
    assert summary["root"] == folder
    assert os.path.isfile(os.path.join(folder, "Calibration", "ccd0.json"))


@pytest.mark.parametrize("options", [{"cameras": 0}, {"scale": 0}])
def test_sample_refuses_bad_options(tmp_path, options):
    with pytest.raises(ValueError):
        pod.sample.write(tmp_path, **options)


def test_stubs_match_the_module(tmp_path):
    written = tmp_path / "_native.pyi"
    subprocess.run([sys.executable, os.path.join(HERE, "..", "tools", "write_stubs.py"),
                    str(written)], check=True)
    with open(os.path.join(HERE, "..", "pcb_offline_data", "_native.pyi")) as kept:
        assert written.read_text() == kept.read(), "run python/tools/write_stubs.py"
    ast.parse(written.read_text())


def test_every_member_is_a_python_name():
    for cls in views(pod._native):
        for name, _ in cls._fields:
            assert name.isidentifier() and not keyword.iskeyword(name), (cls, name)


def views(scope):
    for member in vars(scope).values():
        if isinstance(member, type) and hasattr(member, "_fields"):
            yield member
            yield from views(member)
