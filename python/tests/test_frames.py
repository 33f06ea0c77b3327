"""Where the geometry's coordinates are measured from, and the arrays over all windows."""

import numpy as np


def test_window_contents_are_relative_to_the_roi_origin(data_set):
    geometry = data_set.inspect(0).data.inspect_reference.geometry
    for window in geometry.windows[:50]:
        x, y, w, h = window.roi
        origin = np.array([x, y], dtype=np.float32)
        for line, panel in zip(window.lines.lines, window.points_panel):
            assert np.array_equal(panel, line.points + origin)
            # The sample draws every window's copper inside its box.
            assert (line.points >= 0).all() and (line.points <= [w, h]).all()
        assert np.array_equal(window.control_points_panel, window.control_points + origin)


def near_copper(mask, points):
    """Per point: is copper within one pixel of it (the labelling grows copper by one)?"""
    x = np.round(points[:, 0]).astype(int)
    y = np.round(points[:, 1]).astype(int)
    near = np.zeros(len(points), dtype=bool)
    for dy in (-1, 0, 1):
        for dx in (-1, 0, 1):
            near |= mask[(y + dy).clip(0, mask.shape[0] - 1), (x + dx).clip(0, mask.shape[1] - 1)] > 0
    return near


def test_window_lines_lie_on_copper_in_panel_pixels(data_set):
    reference = data_set.inspect(0).data.inspect_reference
    for window in reference.geometry.windows[:50]:
        for line, panel in zip(window.lines.lines, window.points_panel):
            assert line.label >= 1  # 0 would mean no point lies on copper
            assert near_copper(reference.panel_image, panel).mean() > 0.9


def test_window_arrays_match_the_windows(data_set):
    geometry = data_set.inspect(0).data.inspect_reference.geometry
    windows = geometry.windows
    rois, ids = geometry.window_rois, geometry.window_ids
    assert rois.shape == (len(windows), 4) and rois.dtype == np.float32
    assert ids.shape == (len(windows),) and ids.dtype == np.uint32
    assert [tuple(row) for row in rois] == [window.roi for window in windows]
    assert list(ids) == [window.id for window in windows]
