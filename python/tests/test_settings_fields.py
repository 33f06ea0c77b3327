"""Every online settings attribute reads the field of the JSON key it is named after."""

import json
import os

import pytest

import pcb_offline_data as pod

# Attribute names whose JSON key is not their lower camel case.
KEYS = {"low_freq_wh_ratio": "lowFreqWHRatio"}
# Read as a number (true when not 0), not as a JSON boolean.
NUMBER_SWITCHES = {"max_size_enable"}
# Fields no key fills: they keep their defaults.
KEYLESS = {("OnlineAlign", "spare_pair"), ("TopologyDetector", "spare_switch1"),
           ("TopologyDetector", "spare_switch2"), ("TopologyDetector", "spare_value1"),
           ("TopologyDetector", "spare_value2")}
RUNS = 6  # bit b of a switch's number is its value in run b: any two switches differ in a run


def key_of(name, section):
    """Keys of sections are lower camel case, those at the top upper camel case."""
    if name in KEYS:
        return KEYS[name]
    first, *rest = name.split("_")
    first = first.capitalize() if not section else first
    return first + "".join(word.capitalize() for word in rest)


def fields_of(view, section):
    """(section, attribute, annotation, JSON path, view) for every plain field under `view`."""
    for name, annotation in type(view)._fields:
        value = getattr(view, name)
        if isinstance(value, pod._native.LoadStamp):
            continue  # when the file was read, not what it holds
        if hasattr(value, "_fields"):
            yield from fields_of(value, section + (type(value).__name__,))
        elif annotation.split(" | ")[0] in ("bool", "int", "float", "str", "tuple[int, int]"):
            yield section, name, annotation.split(" | ")[0], section + (key_of(name, section),)


def value_for(index, annotation, name, run):
    number = index + 1
    if annotation == "bool":
        on = bool((number >> run) & 1)
        return (1 if on else 0) if name in NUMBER_SWITCHES else on
    if annotation == "int":
        return 2000 + number
    if annotation == "float":
        return 1000.25 + number
    if annotation == "str":
        return f"text {number}"
    return [3000 + number, 4000 + number]


def expected(value, annotation):
    if annotation == "bool":
        return bool(value)
    return tuple(value) if isinstance(value, list) else value


def test_each_attribute_reads_its_own_key(sample):
    root, summary = sample
    settings_file = os.path.join(root, "Settings", "boardA", "top", "PCBOnlineSettings.json")
    with open(settings_file, "w") as out:
        out.write("{}")
    with pod.DataSet(root, summary["outer"], summary["inner"]) as ds:
        defaults = ds.inspect(0).data.online_settings
        fields = list(fields_of(defaults, ()))
        default_values = {(s, n): getattr_path(defaults, s, n) for s, n, _, _ in fields}
    assert len(fields) > 100
    unchanged = set()
    for run in range(RUNS):
        document = {}
        for index, (section, name, annotation, path) in enumerate(fields):
            place = document
            for key in path[:-1]:
                place = place.setdefault(key, {})
            place[path[-1]] = value_for(index, annotation, name, run)
        with open(settings_file, "w") as out:
            json.dump(document, out)
        with pod.DataSet(root, summary["outer"], summary["inner"]) as ds:
            read = ds.inspect(0).data.online_settings
            for index, (section, name, annotation, path) in enumerate(fields):
                value = getattr_path(read, section, name)
                if value != expected(value_for(index, annotation, name, run), annotation):
                    assert value == default_values[(section, name)], (path, value)
                    unchanged.add((section[-1] if section else "", name))
    assert {(s, n) for s, n in unchanged} == KEYLESS


def getattr_path(view, section, name):
    for part in section:
        view = getattr(view, snake_of(part, view))
    return getattr(view, name)


def snake_of(class_name, view):
    """The attribute of `view` whose view class is `class_name`."""
    return next(name for name, annotation in type(view)._fields
                if annotation.split(".")[-1] == class_name)
