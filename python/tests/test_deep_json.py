"""JSON nested as deep as the library reads converts to Python without a crash."""

import os

import pytest

import pcb_offline_data as pod

# (file under the root, purpose, what reads it)
FILES = [
    ("Calibration/StationConfig.json", "classify",
     lambda data: data.station_calibration.station_config),
    ("Calibration/ccd0.json", "classify", lambda data: data.station_calibration.ccd_config),
    ("GlobalSettings/defectTypeDescription.json", "inspect", lambda data: data.defect_types),
    ("Calibration/StationConfig.json", "classify",
     lambda data: data.station_calibration.to_dict()["station_config"]),
    ("GlobalSettings/defectTypeDescription.json", "inspect",
     lambda data: data.to_dict()["defect_types"]),
]


def nested(depth, container):
    """A document of `depth` arrays or objects, each holding the next; 1 innermost."""
    if container == "array":
        return "[" * depth + "1" + "]" * depth
    return '{"a":' * depth + "1" + "}" * depth


def depth_of(value):
    depth = 0
    while isinstance(value, (list, dict)):
        value = value[0] if isinstance(value, list) else value["a"]
        depth += 1
    assert value == 1
    return depth


@pytest.mark.parametrize("depth", [30_000, 1_000_000])
@pytest.mark.parametrize("container", ["array", "object"])
@pytest.mark.parametrize("file,purpose,read", FILES,
                         ids=["station_config", "ccd_config", "defect_types",
                              "calibration_to_dict", "data_to_dict"])
def test_deep_documents_convert_in_full(sample, file, purpose, read, container, depth):
    root, summary = sample
    with open(os.path.join(root, file), "w") as document:
        document.write(nested(depth, container))
    with pod.DataSet(root, summary["outer"], summary["inner"]) as ds:
        ref = getattr(ds, purpose)(0)
        assert depth_of(read(ref.data)) == depth
