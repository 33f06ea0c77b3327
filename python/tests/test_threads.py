"""Two Python threads load at once; each call gets its own log lines."""

import os
import shutil
import threading

import pcb_offline_data as pod
from conftest import reference_folder


def load_in_threads(calls):
    results = [None] * len(calls)
    start = threading.Barrier(len(calls))

    def run(index):
        start.wait()
        try:
            results[index] = calls[index]()
        except pod.LoadError as error:
            results[index] = error

    threads = [threading.Thread(target=run, args=(i,)) for i in range(len(calls))]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    return results


def lines_naming(log, text):
    return [message for _, message in log if text in message]


def starts(log):
    return log.count(("loadData4TemporarilyInspect", "start"))


def test_two_threads_load_two_data_sets(sample, tmp_path):
    root, summary = sample
    other = tmp_path / "other"
    shutil.copytree(root, other)
    os.remove(os.path.join(reference_folder(other), "reference_window_2.png"))
    good = pod.DataSet(root, summary["outer"], summary["inner"])
    bad = pod.DataSet(other, summary["outer"], summary["inner"])
    for _ in range(3):
        loaded, failed = load_in_threads([lambda: good.inspect(0), lambda: bad.inspect(0)])
        assert isinstance(loaded, pod.Reference), loaded
        assert isinstance(failed, pod.LoadError)
        assert failed.cause.endswith("reference_window_2.png is not exist")
        # Each call sees only the lines of its own thread.
        assert lines_naming(loaded.log, "\\\\aoi\\\\")
        assert not lines_naming(loaded.log, "\\\\other\\\\")
        assert lines_naming(failed.log, "\\\\other\\\\")
        assert not lines_naming(failed.log, "\\\\aoi\\\\")
        assert starts(loaded.log) == starts(failed.log) == 1


def test_two_threads_load_one_data_set(data_set):
    first, second = load_in_threads([lambda: data_set.inspect(0), lambda: data_set.inspect(1)])
    assert {first.ccd_index, second.ccd_index} == {0, 1}
    assert first.log[-1][1] == second.log[-1][1] == "success"
