"""The synthetic sample data set, for notebooks and tests that need one."""

import os
from typing import Any, Dict, Union

from . import _native


def write(folder: Union[str, bytes, "os.PathLike[Any]"], cameras: int = 2, scale: int = 1,
          outer: Union[str, bytes] = "boardA", inner: Union[str, bytes] = "top") -> Dict[str, Any]:
    """Writes a complete sample data set under ``folder``.

    Calibration, settings and learn results for the cameras 0..cameras-1 and an
    "Inspect" and a "Learn" reference set of 600 * scale windows. Returns what
    was written: ``root``, ``outer`` and ``inner`` (the three strings to
    construct a DataSet with, as os.fsdecode spells them), ``windows``, ``drill_groups``,
    ``drill_classes``, ``units``, ``panel_size`` and ``pixels_per_unit``.
    Raises ValueError for cameras or scale below 1.
    """
    return _native.write_sample(folder, cameras, scale, outer, inner)
