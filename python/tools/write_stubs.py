"""Writes the type stubs of pcb_offline_data._native from the module itself.

Usage: PYTHONPATH=build/python python3 python/tools/write_stubs.py [OUTPUT]
(default: python/pcb_offline_data/_native.pyi). The view classes list their
members with annotations in `_fields`; functions and properties of the other
classes carry pybind11 signatures in the first line of their docstrings.
"""

import inspect
import os
import re
import sys
import textwrap

import pcb_offline_data._native as native

PREFIX = "pcb_offline_data._native."
HEADER = '''"""Type stubs of the native module of pcb_offline_data (written by python/tools/write_stubs.py)."""

import os
import typing

import numpy

__version__: str

'''

# What the exception instances carry beyond their message.
EXCEPTION_MEMBERS = {"LoadError": ["cause: str", "log: list[tuple[str, str]]"]}


def clean(text):
    text = text.replace(PREFIX, "")
    return re.sub(r"\bobject\b", "typing.Any", text)


def docstring(obj, indent):
    doc = inspect.getdoc(obj) or ""
    lines = [l for l in doc.splitlines() if not re.match(r"^\w*\(.*\) -> ", l)]
    doc = "\n".join(lines).split("Members:")[0].strip()
    if not doc:
        return []
    wrapped = textwrap.fill(doc.replace('"""', "'''"), 96 - len(indent))
    # A quote next to the delimiters would end the docstring early.
    if wrapped.startswith('"'):
        wrapped = "\\" + wrapped
    if wrapped.endswith('"'):
        wrapped = wrapped[:-1] + '\\"'
    body = textwrap.indent(wrapped, indent).lstrip()
    return [indent + '"""' + body + ('"""' if "\n" not in wrapped else "\n" + indent + '"""')]


def signature_of(function, name):
    first = (function.__doc__ or "").splitlines()[0] if function.__doc__ else ""
    match = re.match(r"^\w*(\(.*\)) -> (.*)$", first)
    if not match:
        return "(self, *args: typing.Any) -> typing.Any"
    params, result = match.groups()
    params = re.sub(r"^\(self: [\w.]+", "(self", params)
    return clean(params) + " -> " + clean(result)


def property_type(prop):
    first = (prop.fget.__doc__ or "").splitlines()[0] if prop.fget and prop.fget.__doc__ else ""
    match = re.match(r"^\w*\(.*\) -> (.*)$", first)
    return clean(match.group(1)) if match else "typing.Any"


def view_class(cls, indent):
    out = [f"{indent}class {cls.__name__}:"]
    out += docstring(cls, indent + "    ")
    for name, annotation in cls._fields:
        out.append(f"{indent}    @property")
        doc = docstring(getattr(cls, name), indent + "        ")
        if doc:
            out.append(f"{indent}    def {name}(self) -> {annotation}:")
            out += doc
        else:
            out.append(f"{indent}    def {name}(self) -> {annotation}: ...")
    out.append(f"{indent}    def to_dict(self) -> dict[str, typing.Any]: ...")
    for name, member in vars(cls).items():
        if isinstance(member, type) and hasattr(member, "_fields"):
            out += view_class(member, indent + "    ")
    return out


def plain_class(cls):
    if issubclass(cls, BaseException):
        out = [f"class {cls.__name__}(RuntimeError):"] + docstring(cls, "    ")
        return out + ["    " + m for m in EXCEPTION_MEMBERS.get(cls.__name__, [])] + ["    ..."]
    out = [f"class {cls.__name__}:"] + docstring(cls, "    ")
    if hasattr(cls, "__members__"):
        for name in cls.__members__:
            out.append(f"    {name}: typing.ClassVar[{cls.__name__}]")
        return out + ["    @property", "    def value(self) -> int: ..."]
    for name, member in vars(cls).items():
        if isinstance(member, property):
            out += ["    @property", f"    def {name}(self) -> {property_type(member)}: ..."]
        elif callable(member) and (not name.startswith("_") or name in ("__enter__", "__exit__")
                                   or (name == "__init__" and "__init__(" in (member.__doc__ or ""))):
            out.append(f"    def {name}{signature_of(member, name)}: ...")
    return out


def stubs():
    out = [HEADER.rstrip("\n"), ""]
    for name, member in vars(native).items():
        if isinstance(member, type) and not hasattr(member, "_fields"):
            out += plain_class(member) + [""]
    for name, member in vars(native).items():
        if isinstance(member, type) and hasattr(member, "_fields"):
            out += view_class(member, "") + [""]
    for name, member in vars(native).items():
        if callable(member) and not isinstance(member, type):
            out.append(f"def {name}{signature_of(member, name).replace('(self, ', '(')}:")
            out += docstring(member, "    ") + ["    ..."]
    return "\n".join(out).rstrip() + "\n"


if __name__ == "__main__":
    default = os.path.join(os.path.dirname(__file__), "..", "pcb_offline_data", "_native.pyi")
    target = sys.argv[1] if len(sys.argv) > 1 else default
    with open(target, "w") as stub:
        stub.write(stubs())
