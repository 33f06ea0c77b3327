"""A failed purpose call raises LoadError with its cause and its log lines."""

import os
import subprocess

import pytest

import pcb_offline_data as pod
from conftest import reference_folder


def test_missing_window_file_names_the_file(data_set, sample):
    root, _ = sample
    os.remove(os.path.join(reference_folder(root), "reference_window_3.png"))
    with pytest.raises(pod.LoadError) as raised:
        data_set.inspect(0)
    error = raised.value
    assert str(error) == error.cause
    missing = os.path.join(reference_folder(root), "reference_window_3.png")
    assert error.cause == f"file {missing} is not exist"  # the path as the OS writes it
    messages = [message for _, message in error.log]
    assert messages[0] == "start" and messages[-1] == "failed"
    assert any(m.startswith("error: file ") and m.endswith("reference_window_3.png is not exist")
               for m in messages)


def test_corrupt_settings_name_the_cause(data_set, sample):
    root, _ = sample
    settings = os.path.join(root, "Settings", "boardA", "top", "PCBOnlineSettings.json")
    with open(settings, "w") as broken:
        broken.write("{ not json")
    with pytest.raises(pod.LoadError) as raised:
        data_set.inspect(0)
    cause = raised.value.cause
    assert cause == f"cannot load {settings}: {parse_error(raised.value.log)}"


def parse_error(log):
    return next(message for _, message in log if "parse_error" in message)


def test_a_later_call_after_repair_succeeds(data_set, sample):
    root, _ = sample
    path = os.path.join(reference_folder(root), "panel_image.png")
    kept = path + ".kept"
    os.rename(path, kept)
    with pytest.raises(pod.LoadError):
        data_set.inspect(0)
    os.rename(kept, path)
    assert data_set.inspect(0).valid


def test_missing_root(tmp_path):
    with pytest.raises(pod.LoadError) as raised:
        pod.DataSet(tmp_path / "nowhere", "boardA", "top").inspect(0)
    assert "nowhere" in raised.value.cause and raised.value.cause.endswith("is not exist")


def test_closed_data_set_refuses_calls(data_set):
    data_set.close()
    assert data_set.closed
    with pytest.raises(ValueError):
        data_set.inspect(0)


@pytest.mark.parametrize("names", [("a\0b", "top"), ("boardA", "t\0p")])
def test_names_with_nul_are_refused(tmp_path, names):
    with pytest.raises(ValueError):
        pod.DataSet(tmp_path, *names)


def truncate(path):
    with open(path, "rb") as whole:
        data = whole.read()
    with open(path, "wb") as cut:
        cut.write(data[: len(data) // 2])


def empty(path):
    open(path, "wb").close()


def directory(path):
    os.remove(path)
    os.mkdir(path)


def flip_bytes(path):
    with open(path, "r+b") as image:
        image.seek(40)
        data = image.read(64)
        image.seek(40)
        image.write(bytes(b ^ 0xFF for b in data))


@pytest.mark.parametrize("damage", [truncate, empty, directory, flip_bytes])
@pytest.mark.parametrize("name", ["reference_window_1.png", "panel_image.png", "ccd_targets.png"])
def test_the_cause_of_a_damaged_file_names_it(data_set, sample, tmp_path, damage, name):
    root, summary = sample
    damage(os.path.join(reference_folder(root), name))
    with pytest.raises(pod.LoadError) as raised:
        data_set.inspect(0)
    assert name in raised.value.cause
    tool = os.environ.get("PCB_TOOL", "")
    if tool:  # the tool and the module name a failure with the same words
        report = subprocess.run(
            [tool, "load", str(root), summary["outer"], summary["inner"], "--purpose", "inspect",
             "--ccd", "0"], cwd=tmp_path, capture_output=True, text=True)
        assert report.returncode == 1
        assert raised.value.cause in report.stderr


def test_too_long_path_names_the_file(tmp_path):
    root = os.path.join(tmp_path, "a" * 300)  # a folder name longer than a name may be
    with pytest.raises(pod.LoadError) as raised:
        pod.DataSet(root, "boardA", "top").classify(0)
    assert raised.value.cause == f"file {root}/Calibration/StationConfig.json: path is too long"
