"""Images and masks are read-only views on the library's pixels."""

import gc
import os

import numpy as np
import pytest

import _member_addresses as addresses
import pcb_offline_data as pod


def address_of(array):
    return array.__array_interface__["data"][0]


def test_arrays_are_views_on_the_library_memory(data_set):
    ref = data_set.inspect(0)
    reference = ref.data.inspect_reference
    assert address_of(reference.panel_image) == addresses.inspect_panel_image(ref)
    assert address_of(reference.geometry.value_image) == addresses.inspect_value_image(ref)
    assert address_of(reference.geometry.region_masks[0].mask) == addresses.first_region_mask(ref)


def test_point_lists_in_the_scratch_region_are_views(data_set):
    ref = data_set.inspect(0)
    window = ref.data.inspect_reference.geometry.windows[0]
    if os.environ.get("PCB_SCRATCH_REGION") == "0":
        pytest.skip("a sanitizer build keeps no scratch region: point lists are copies")
    assert address_of(window.control_points) == addresses.first_control_points(ref)
    line = window.lines.lines[0]
    points, tangents = line.points, line.tangents
    # Positions and tangents interleave in memory: (x, y, dx, dy) per point.
    assert address_of(points) == addresses.first_line_points(ref)
    assert address_of(tangents) == addresses.first_line_points(ref) + 8
    assert points.strides == tangents.strides == (16, 4)
    assert not points.flags.writeable and not tangents.flags.writeable
    kept = points.copy()
    data_set.close()
    gc.collect()
    assert np.array_equal(points, kept)  # the view pins its chunk of the region


def test_point_views_keep_their_bytes_while_another_set_loads(data_set, tmp_path):
    if os.environ.get("PCB_SCRATCH_REGION") == "0":
        pytest.skip("a sanitizer build keeps no scratch region: point lists are copies")
    windows = data_set.inspect(0).data.inspect_reference.geometry.windows
    views = [line.points for window in windows for line in window.lines.lines]
    kept = [view.copy() for view in views]
    data_set.close()
    gc.collect()
    # The region hands the memory of a released set to the next one: a view
    # keeps the memory under it from that.
    other = tmp_path / "other"
    summary = pod.sample.write(other, cameras=2, scale=4)
    with pod.DataSet(other, summary["outer"], summary["inner"]) as second:
        assert second.inspect(0).valid
        assert all(np.array_equal(view, copy) for view, copy in zip(views, kept))


def test_arrays_are_read_only(data_set):
    mask = data_set.inspect(0).data.inspect_reference.panel_image
    assert not mask.flags.writeable
    with pytest.raises(ValueError):
        mask[0, 0] = 1
    with pytest.raises(ValueError):
        mask.setflags(write=True)


def test_array_outlives_the_reference_and_the_data_set(data_set):
    ref = data_set.inspect(0)
    mask = ref.data.inspect_reference.panel_image
    copy = mask.copy()
    del ref
    gc.collect()
    assert np.array_equal(mask, copy)
    data_set.close()
    gc.collect()
    assert np.array_equal(mask, copy)


def test_array_keeps_its_reference_registered(data_set):
    ref = data_set.inspect(0)
    mask = ref.data.inspect_reference.panel_image
    address = addresses.inspect_panel_image(ref)
    del ref
    gc.collect()
    # A new call finds the unchanged files loaded and keeps the same pixels.
    assert addresses.inspect_panel_image(data_set.inspect(0)) == address
    assert address_of(mask) == address
