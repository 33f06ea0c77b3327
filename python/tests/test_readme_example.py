"""The README's Python example runs as written."""

import contextlib
import io
import os
import re
import tempfile

README = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "README.md")


def test_readme_example_prints_the_window_count(tmp_path, monkeypatch):
    # The example writes its sample under tempfile's folder: here, the test's own.
    monkeypatch.setattr(tempfile, "tempdir", str(tmp_path))
    with open(README) as readme:
        section = readme.read().split("## Python\n", 1)[1]
    example = re.search(r"```python\n(.*?)```", section, re.S).group(1)
    printed = io.StringIO()
    with contextlib.redirect_stdout(printed):
        exec(compile(example, "README.md", "exec"), {"__name__": "readme"})
    assert "windows: 600" in printed.getvalue()
    assert "copper pixels: " in printed.getvalue()
