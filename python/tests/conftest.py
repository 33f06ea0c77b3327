"""Shared fixtures: sample data sets written into temporary folders."""

import atexit
import os
import shutil
import tempfile

# The library logs into a file; outside CTest (which names a folder in the
# build tree) it goes to a temporary folder, removed when the run ends.
if not os.environ.get("PCB_LOG_FOLDER"):
    os.environ["PCB_LOG_FOLDER"] = tempfile.mkdtemp(prefix="pcb-log-")
    atexit.register(shutil.rmtree, os.environ["PCB_LOG_FOLDER"], ignore_errors=True)

import pytest  # noqa: E402

import pcb_offline_data as pod  # noqa: E402


@pytest.fixture(scope="session")
def sample_master(tmp_path_factory):
    """One sample data set per session, copied for tests that change files."""
    root = tmp_path_factory.mktemp("sample") / "aoi"
    summary = pod.sample.write(root, cameras=2)
    return root, summary


@pytest.fixture
def sample(sample_master, tmp_path):
    """A fresh copy of the sample data set: (root, summary)."""
    master, summary = sample_master
    root = tmp_path / "aoi"
    shutil.copytree(master, root)
    return root, dict(summary, root=str(root))


@pytest.fixture
def data_set(sample):
    root, summary = sample
    with pod.DataSet(root, summary["outer"], summary["inner"]) as ds:
        yield ds


def reference_folder(root, purpose="Inspect"):
    return os.path.join(root, "Reference", "boardA", "top", purpose)
