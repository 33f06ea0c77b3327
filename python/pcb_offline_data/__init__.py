"""Load PCBOfflineData data sets in Python, through the C++ library itself.

A data set is named by a root folder and two name levels. ``DataSet`` runs the
purpose calls of classification, inspection, learn stage one and debugging,
``DataSet2`` those of learn stages two and three. A successful call returns a
``Reference``; ``Reference.data`` is the loaded data set, read in place, with
the library's member names in snake_case. A failed call raises ``LoadError``
whose message is the cause and whose ``log`` holds the call's log lines.

    >>> import tempfile
    >>> import pcb_offline_data as pod
    >>> root = tempfile.mkdtemp() + "/aoi"
    >>> pod.sample.write(root)["windows"]
    600
    >>> ref = pod.DataSet(root, "boardA", "top").inspect(0)
    >>> ref
    <Reference Inspect ccd 0>
    >>> mask = ref.data.inspect_reference.panel_image   # numpy uint8, read-only
    >>> mask.shape, mask.dtype.name
    ((1408, 2048), 'uint8')
    >>> geometry = ref.data.inspect_reference.geometry
    >>> geometry.windows[317]
    <WindowGeometry id=317 roi=(176,784,64,64) lines=1>
    >>> geometry.window_rois.shape
    (600, 4)

Reading conventions:

* A member of type ``Stamped`` in C++ reads as its value; its change-check
  stamp is beside it as ``<name>_stamp``. Records that carry their own stamp
  (the geometry, the settings, the stage results) have a ``stamp`` member.
* Settings fields that are not set read as ``None``; every view has
  ``to_dict()``.
* Images and masks are read-only numpy views on the library's pixels (no
  copy); they keep the pixels alive, also after the data set is gone. Point
  lists are read-only float32 arrays of shape (n, 2), views on the library's
  scratch region (never freed or reused) or copies where a list lies on the
  heap; boxes are (x, y, w, h) tuples.
* Coordinates are pixels. A window's or drill record's ``roi`` is in panel
  pixels; its lines, control points and features are relative to the roi's
  top-left corner. ``WindowGeometry.points_panel`` and
  ``control_points_panel`` give them in panel pixels (as the tool's export
  does); ``ReferenceGeometry.window_rois`` (N, 4) and ``window_ids`` (N,)
  hold every window's roi and id in one array. A window line's ``label`` is
  the copper component under it, 0 when it lies on no copper.
* A ``Reference`` and every view read from it keep their data set alive, so
  ``pod.DataSet(...).inspect(0).data`` is safe. Only ``DataSet.close()`` (or
  leaving its ``with`` block) destroys the data set while they remain; then
  views raise ``DataSetGoneError``. They raise ``StaleViewError`` once a later
  purpose call of the same data set ran (read them again from
  ``Reference.data``).
* As in C++, nothing locks the data set for readers: do not read the views
  of a data set while another thread runs a purpose call on it.
* Folders and names are taken as ``os.fsencode`` spells them (a str, bytes
  or an os.PathLike; a name that is not UTF-8 as bytes or surrogate escapes)
  and texts come back as ``os.fsdecode`` spells them.
* Standard output is the library's: the geometry conversion writes its
  diagnostics (a control point not on its contour, with the window id, in
  the library's legacy encoding GB2312; a resampling error) straight to the
  process's standard output, file descriptor 1, and the module leaves them
  there, neither captured nor moved into ``log``. A notebook shows them
  under the cell (ipykernel 6 and later forward descriptor 1);
  ``contextlib.redirect_stdout`` does not catch them. A script that writes a
  document to standard output redirects descriptor 1 around the purpose
  calls (``os.dup2``).

``__version__`` is the library's version.
"""

from ._native import (
    DataSet,
    DataSet2,
    DataSetGoneError,
    LoadError,
    Reference,
    ReferenceType,
    StaleViewError,
    __version__,
)
from . import sample

__all__ = [
    "DataSet",
    "DataSet2",
    "DataSetGoneError",
    "LoadError",
    "Reference",
    "ReferenceType",
    "StaleViewError",
    "__version__",
    "sample",
]
