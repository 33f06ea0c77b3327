"""Folders whose names are not UTF-8 are taken as the operating system spells them."""

import os
import sys

import pytest

import pcb_offline_data as pod

pytestmark = pytest.mark.skipif(sys.platform == "win32", reason="Windows names are UTF-16")


@pytest.fixture
def odd_root(tmp_path_factory):
    """A sample under a folder named with the byte 0xff, as bytes."""
    root = os.fsencode(tmp_path_factory.mktemp("odd")) + b"/aoi\xff"
    pod.sample.write(root, cameras=1)
    return root


@pytest.mark.parametrize("spelling", [bytes, os.fsdecode], ids=["bytes", "surrogate_str"])
def test_a_root_that_is_not_utf8_loads(odd_root, spelling):
    with pod.DataSet(spelling(odd_root), "boardA", "top") as ds:
        ref = ds.inspect(0)
        assert ref.root_folder == os.fsdecode(odd_root)
        assert b"\\aoi\xff\\" in os.fsencode(ref.data.inspect_reference.panel_image_stamp.path)
        assert len(ref.data.inspect_reference.geometry.windows) == 600


def test_the_cause_names_the_file_as_the_os_spells_it(odd_root):
    window = os.path.join(odd_root, b"Reference", b"boardA", b"top", b"Inspect",
                          b"reference_window_2.png")
    os.remove(window)
    with pod.DataSet(odd_root, "boardA", "top") as ds, pytest.raises(pod.LoadError) as raised:
        ds.inspect(0)
    assert os.fsdecode(window) in raised.value.cause
    # The log spells folders its own way, the name of the root folder as it is.
    assert any("aoi\udcff" in message for _, message in raised.value.log)


def test_names_that_are_not_utf8_load(tmp_path):
    root = os.fsencode(tmp_path / "aoi")
    summary = pod.sample.write(root, cameras=1, outer=b"board\xfe", inner=b"top\xfd")
    assert os.fsencode(summary["outer"]) == b"board\xfe"
    with pod.DataSet(root, summary["outer"], b"top\xfd") as ds:
        ref = ds.classify(0)
        assert ref.outer_name == os.fsdecode(b"board\xfe")
        assert ref.inner_name == os.fsdecode(b"top\xfd")


@pytest.mark.parametrize("root", [3, None, ["aoi"]])
def test_a_root_that_is_no_path_is_a_type_error(root):
    with pytest.raises(TypeError):
        pod.DataSet(root, "boardA", "top")
