"""The README's Python example and the examples in the docstrings run as written."""

import contextlib
import doctest
import io
import os
import re
import tempfile

import pytest

import pcb_offline_data as pod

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


def docstring_examples():
    """Every docstring with examples in the package, its native classes and their members."""
    finder = doctest.DocTestFinder(exclude_empty=True)
    found = {}
    for scope in (pod, pod.sample, pod._native):
        for test in finder.find(scope, scope.__name__, globs={}):
            found.setdefault(test.name, test)
        for member in vars(scope).values():
            if isinstance(member, type):
                for test in finder.find(member, f"{scope.__name__}.{member.__name__}", globs={}):
                    found.setdefault(test.name, test)
    return sorted((test for test in found.values() if test.examples), key=lambda test: test.name)


EXAMPLES = docstring_examples()


def test_the_module_docstring_has_examples():
    assert "pcb_offline_data" in [test.name for test in EXAMPLES]


@pytest.mark.parametrize("test", EXAMPLES, ids=[test.name for test in EXAMPLES])
def test_docstring_example_runs(test, tmp_path, monkeypatch):
    monkeypatch.setattr(tempfile, "tempdir", str(tmp_path))
    printed = io.StringIO()
    runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS)
    result = runner.run(test, out=printed.write)
    assert result.failed == 0, printed.getvalue()
