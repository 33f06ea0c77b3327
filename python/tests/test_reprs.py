"""Reprs say what a thing is; __version__ is the library's."""

import os
import re
import subprocess

import pytest

import pcb_offline_data as pod


def test_reprs_name_the_data_set_reference_and_window(sample):
    root, summary = sample
    ds = pod.DataSet(root, summary["outer"], summary["inner"])
    assert repr(ds) == f"<DataSet {root} boardA/top>"
    ref = ds.inspect(0)
    assert repr(ref) == "<Reference Inspect ccd 0>"
    assert repr(ds.classify(1)) == "<Reference Classify ccd 1>"
    window = ref.data.inspect_reference.geometry.windows[317]
    assert repr(window) == "<WindowGeometry id=317 roi=(176,784,64,64) lines=1>"
    assert repr(pod.DataSet2(root, "b", "t")) == f"<DataSet2 {root} b/t>"


def test_reprs_of_what_is_gone_still_read(sample):
    root, summary = sample
    ds = pod.DataSet(root, summary["outer"], summary["inner"])
    ref = ds.inspect(0)
    window = ref.data.inspect_reference.geometry.windows[0]
    ds.inspect(0)
    assert repr(window) == "<WindowGeometry, stale>"
    window = ref.data.inspect_reference.geometry.windows[0]
    ds.close()
    assert repr(ds) == f"<DataSet {root} boardA/top, closed>"
    assert repr(ref) == "<Reference Inspect ccd 0, orphaned>"
    assert repr(window) == "<WindowGeometry, data set closed>"


def test_version_is_the_library_version():
    assert re.fullmatch(r"\d+\.\d+\.\d+", pod.__version__)
    tool = os.environ.get("PCB_TOOL", "")
    if not tool:
        pytest.skip("the command-line tool is not built")
    printed = subprocess.run([tool, "--version"], capture_output=True, text=True, check=True)
    assert f"(PCBOfflineData V{pod.__version__})" in printed.stdout
