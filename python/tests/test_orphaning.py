"""After the data set is gone, every access raises instead of reading freed memory."""

import gc

import pytest

import pcb_offline_data as pod


def test_closing_orphans_references_and_views(data_set):
    ref = data_set.inspect(0)
    data = ref.data
    geometry = data.inspect_reference.geometry
    window = geometry.windows[0]
    data_set.close()
    assert not ref.valid
    assert ref.ccd_index == 0 and ref.type == pod.ReferenceType.Inspect  # info stays readable
    for read in (lambda: ref.data, lambda: data.online_settings, lambda: geometry.windows,
                 lambda: window.roi, lambda: window.to_dict()):
        with pytest.raises(pod.DataSetGoneError):
            read()
    assert "orphaned" in repr(ref)


def test_deleting_the_data_set_keeps_its_references(sample):
    root, summary = sample
    ds = pod.DataSet(root, summary["outer"], summary["inner"])
    ref = ds.classify(0)
    settings = ref.data.online_settings
    del ds
    gc.collect()
    assert ref.valid
    assert settings.global_settings.border == 32


def test_a_temporary_data_set_lives_as_long_as_its_views(sample):
    root, summary = sample
    ref = pod.DataSet(root, summary["outer"], summary["inner"]).inspect(0)
    gc.collect()
    windows = ref.data.inspect_reference.geometry.windows
    del ref
    gc.collect()
    assert len(windows) == summary["windows"] and windows[0].roi[2] > 0


def test_leaving_the_with_block_orphans_references(sample):
    root, summary = sample
    with pod.DataSet(root, summary["outer"], summary["inner"]) as ds:
        geometry = ds.inspect(0).data.inspect_reference.geometry
    with pytest.raises(pod.DataSetGoneError):
        geometry.windows


def test_a_closed_data_set_stays_closed_when_its_object_goes(sample):
    root, summary = sample
    ds = pod.DataSet(root, summary["outer"], summary["inner"])
    ref = ds.inspect(0)
    ds.close()
    del ds
    gc.collect()
    assert not ref.valid
    with pytest.raises(pod.DataSetGoneError):
        ref.data


def test_copies_of_a_second_facade_share_one_data_set(sample):
    root, summary = sample
    ds = pod.DataSet2(root, summary["outer"], summary["inner"])
    two = ds.learn_stage_two(0)
    three = ds.learn_stage_three(0)
    ds.close()
    assert not two.valid and not three.valid


def test_views_go_stale_after_a_later_call(data_set):
    ref = data_set.inspect(0)
    windows_view = ref.data.inspect_reference.geometry
    data_set.classify(0)
    with pytest.raises(pod.StaleViewError):
        windows_view.windows
    assert ref.valid
    assert len(ref.data.inspect_reference.geometry.windows) > 0
