"""The bindings read what the C++ tool reports for the same data set."""

import json
import os
import subprocess

import numpy as np
import pytest

import pcb_offline_data as pod

TOOL = os.environ.get("PCB_TOOL", "")


def find(document, key):
    """The first value under `key` anywhere in the document."""
    if isinstance(document, dict):
        if key in document:
            return document[key]
        children = document.values()
    elif isinstance(document, list):
        children = document
    else:
        return None
    for child in children:
        found = find(child, key)
        if found is not None:
            return found
    return None


@pytest.mark.skipif(not TOOL, reason="the command-line tool is not built")
def test_window_count_and_mask_match_the_tool(data_set, sample, tmp_path):
    root, summary = sample
    report = subprocess.run(
        [TOOL, "load", str(root), summary["outer"], summary["inner"], "--purpose", "inspect",
         "--ccd", "0", "--json"],
        cwd=tmp_path, capture_output=True, text=True, check=True)
    inspect = find(json.loads(report.stdout), "inspectReference")
    reference = data_set.inspect(0).data.inspect_reference
    assert len(reference.geometry.windows) == find(inspect, "windows")
    mask = reference.panel_image
    assert np.count_nonzero(mask) == find(find(inspect, "panelImage"), "nonZeroPixels")
    assert int(mask.sum(dtype=np.uint64)) == 255 * np.count_nonzero(mask)


@pytest.mark.skipif(not TOOL, reason="the command-line tool is not built")
def test_a_failed_call_names_the_cause_the_tool_names(data_set, sample, tmp_path):
    root, summary = sample
    os.remove(os.path.join(root, "Reference", "boardA", "top", "Inspect", "panel_image.png"))
    report = subprocess.run(
        [TOOL, "load", str(root), summary["outer"], summary["inner"], "--purpose", "inspect",
         "--ccd", "0"], cwd=tmp_path, capture_output=True, text=True)
    assert report.returncode == 1
    with pytest.raises(pod.LoadError) as raised:
        data_set.inspect(0)
    assert raised.value.cause.endswith("panel_image.png is not exist")
    assert f"failed: {raised.value.cause}" in report.stderr


@pytest.mark.skipif(not TOOL, reason="the command-line tool is not built")
def test_panel_points_are_the_points_the_tool_exports(data_set, sample, tmp_path):
    root, summary = sample
    report = subprocess.run(
        [TOOL, "export", str(root), summary["outer"], summary["inner"], "--ccd", "0",
         "--what", "lines", "--format", "json"],
        cwd=tmp_path, capture_output=True, text=True, check=True)
    rows = json.loads(report.stdout)["result"]["rows"]
    windows = data_set.inspect(0).data.inspect_reference.geometry.windows
    by_id = {window.id: window for window in windows}
    assert len(rows) == sum(len(window.lines.lines) for window in windows)
    for row in rows:
        window = by_id[row["window"]]
        exported = np.array(row["points"], dtype=np.float32)
        assert np.array_equal(window.points_panel[row["line"]], exported)
        assert window.lines.lines[row["line"]].label == row["label"]
