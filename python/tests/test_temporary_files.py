"""A run of the suites leaves nothing behind in the system's temporary folder."""

import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def test_a_run_outside_ctest_removes_its_log_folder(tmp_path):
    temporary = tmp_path / "tmp"
    temporary.mkdir()
    env = {k: v for k, v in os.environ.items() if k != "PCB_LOG_FOLDER"}
    env["TMPDIR"] = str(temporary)
    subprocess.run([sys.executable, "-m", "pytest", "-q", "-p", "no:cacheprovider",
                    "--basetemp", str(tmp_path / "base"),
                    os.path.join(HERE, "test_examples.py")],
                   env=env, check=True, capture_output=True)
    assert os.listdir(temporary) == []
