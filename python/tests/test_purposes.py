"""Every purpose call on the sample data set, and how its data reads."""

import os

import numpy as np
import pytest

import pcb_offline_data as pod

PURPOSES = [
    # (method, facade, expected type, member that the purpose fills)
    ("classify", pod.DataSet, pod.ReferenceType.Classify, "stage3_result"),
    ("inspect", pod.DataSet, pod.ReferenceType.Inspect, "inspect_reference"),
    ("learn_stage_one", pod.DataSet, pod.ReferenceType.LearnStageOne, "learn_reference"),
    ("debug", pod.DataSet, pod.ReferenceType.Debug, "inspect_reference"),
    ("learn_stage_two", pod.DataSet2, pod.ReferenceType.LearnStageTwo, "stage1_result"),
    ("learn_stage_three", pod.DataSet2, pod.ReferenceType.LearnStageThree, "stage2_result"),
]


@pytest.mark.parametrize("method,facade,expected,member", PURPOSES, ids=[p[0] for p in PURPOSES])
def test_purpose_succeeds_with_its_data(sample, method, facade, expected, member):
    root, summary = sample
    ds = facade(root, summary["outer"], summary["inner"])
    ref = getattr(ds, method)(1)
    assert ref.valid
    assert ref.type == expected
    assert (ref.ccd_index, ref.outer_name, ref.inner_name, ref.root_folder) == (
        1, "boardA", "top", str(root))
    assert ref.log[0][1] == "start" and ref.log[-1][1] == "success"
    filled = getattr(ref.data, member)
    stamp = filled.stamp if hasattr(filled, "stamp") else filled.geometry.stamp
    assert stamp.loaded, stamp.to_dict()
    # Every member of every record converts: a missing view class would raise here.
    assert isinstance(ref.data.to_dict(), dict)


@pytest.mark.parametrize("as_path", [str, os.fsencode], ids=["str", "bytes"])
def test_the_root_folder_may_be_given_as_text_or_bytes(sample, as_path):
    root, summary = sample
    ds = pod.DataSet(as_path(str(root)), summary["outer"], summary["inner"])
    assert ds.inspect(0).root_folder == str(root)


def test_temporary_inspection_reads_the_given_settings_folder(sample):
    root, summary = sample
    ds = pod.DataSet(root, summary["outer"], summary["inner"])
    folder = str(root / "Settings" / "boardA" / "top")
    ref = ds.temporarily_inspect(0, settings_folder=folder)
    assert ref.type == pod.ReferenceType.TemporarilyInspect
    temporary = ref.data.temporary_online_settings
    assert temporary.stamp.loaded and temporary.version is not None
    # The settings of the data set's own folder are not read by this call.
    assert not ref.data.online_settings.stamp.loaded and ref.data.online_settings.version is None


def test_temporary_inspection_without_folder_is_an_inspection(data_set):
    ref = data_set.temporarily_inspect(0)
    assert ref.data.inspect_reference.geometry.stamp.loaded


def test_reference_set_reads_as_arrays_and_records(data_set, sample):
    _, summary = sample
    data = data_set.inspect(0).data
    reference = data.inspect_reference
    geometry = reference.geometry
    assert len(geometry.windows) == summary["windows"]
    assert geometry.scale == pytest.approx(summary["pixels_per_unit"])

    mask = reference.panel_image
    assert mask.dtype == np.uint8 and mask.shape == summary["panel_size"][::-1]
    assert set(np.unique(mask)) <= {0, 255}
    assert reference.panel_image_stamp.loaded
    assert reference.panel_image_stamp.path.endswith("panel_image.png")

    window = geometry.windows[0]
    x, y, w, h = window.roi
    assert w > 0 and h > 0
    line = window.lines.lines[0]
    for array in (line.points, line.tangents, window.control_points):
        assert array.dtype == np.float32 and array.ndim == 2 and array.shape[1] == 2
    assert len(line.points) == len(line.tangents) > 1
    assert np.allclose(np.hypot(*line.tangents.T), 1.0, atol=1e-3)
    assert line.positions.dtype.names == ("segment", "t")
    assert isinstance(line.label, int)

    assert len(geometry.drills) == summary["drill_groups"] + summary["drill_classes"]
    drill = geometry.drills[0]
    assert drill.radius > 0 and drill.outline.lines[0].points.shape[1] == 2
    assert geometry.region_templates and geometry.region_templates[0].placements
    assert geometry.region_templates[0].placements[0].transform.shape == (2, 3)
    assert geometry.step_points and isinstance(geometry.step_points[0].x, float)
    assert all(p.dtype == np.float32 for p in geometry.step_polygons)
    assert geometry.value_image.shape == mask.shape
    assert all(m.mask.dtype == np.uint8 for m in geometry.region_masks)


def test_settings_read_as_attribute_trees(data_set):
    data = data_set.inspect(0).data
    online = data.online_settings
    assert isinstance(online.global_settings.win_border, int)
    assert online.registration.offset_thresh is None  # not set
    assert online.rank_options["critical"] == 1
    criterion = online.line_detector.criterions[0]
    assert len(criterion.nick) == 2 and isinstance(criterion.min_size_absolute, float)
    as_dict = online.to_dict()
    assert as_dict["registration"]["offset_thresh"] is None
    assert as_dict["line_detector"]["criterions"][0]["nick"][0].keys() >= {"begin", "end"}
    assert isinstance(data.station_calibration.station_config, dict)
    assert data.defect_types_stamp.loaded


def test_learn_results_read_as_records(sample):
    root, summary = sample
    # The data set must outlive what is read from it.
    learn = pod.DataSet2(root, summary["outer"], summary["inner"])
    result = learn.learn_stage_three(0).data.stage2_result
    assert result.state != 0
    assert result.color_mode in ("RED_GREEN", "C3_GRAY_BIAS", "C1_GRAY_BIAS")
    assert result.conductor_hist_1d.dtype == np.uint8 and result.conductor_hist_1d.size > 0
    assert len(result.condutor_rgb) == 3
    ds = pod.DataSet(root, summary["outer"], summary["inner"])
    classified = ds.classify(0).data
    assert len(classified.stage3_result.board_corner.table_to_image) == 6
    assert len(classified.stage1_result.match_ref) == 2
    assert ds.learn_stage_one(0).data.learn_settings.to_dict()["stamp"]["loaded"]


def test_help_reads_well():
    doc = pod.DataSet.__doc__ + pod.DataSet.inspect.__doc__
    assert "PCBOfflineData" in doc and "LoadError" in doc
    assert "snake_case" in pod.__doc__
