"""A reference set says whether it was loaded sealed, and its generation."""

import os
import subprocess

import pytest

import pcb_offline_data as pod

TOOL = os.environ.get("PCB_TOOL", "")


def test_an_unsealed_set_has_no_generation(data_set):
    reference = data_set.inspect(0).data.inspect_reference
    assert reference.sealed is False
    assert reference.generation is None


@pytest.mark.skipif(not TOOL, reason="the command-line tool is not built")
def test_a_sealed_set_names_the_generation_seal_wrote(sample):
    root, summary = sample
    sealed = subprocess.run([TOOL, "seal", str(root), summary["outer"], summary["inner"]],
                            check=True, capture_output=True, text=True).stdout
    generation = sealed.splitlines()[0].rsplit(" ", 1)[1]
    with pod.DataSet(root, summary["outer"], summary["inner"]) as ds:
        reference = ds.inspect(0).data.inspect_reference
        assert reference.sealed is True
        assert reference.generation == generation
