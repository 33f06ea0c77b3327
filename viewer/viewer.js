// The reference-set viewer: draws the panel tiles and the geometry layers of
// the data embedded in the page on one canvas, and answers the pointer, the
// search box and the layer switches. Plain script, no build step.
"use strict";

const COLOURS = {
  windowBox: "rgb(90, 170, 90)",
  offCopper: "rgb(255, 40, 40)",
  problem: "rgb(255, 40, 40)",
  labels: [
    "rgb(0, 190, 255)",
    "rgb(255, 220, 0)",
    "rgb(255, 120, 255)",
    "rgb(120, 255, 120)",
    "rgb(140, 255, 255)",
    "rgb(255, 180, 120)",
    "rgb(160, 160, 255)",
  ],
  controlPoint: "rgb(240, 240, 240)",
  drill: "rgb(255, 140, 0)",
  drillRing: "rgb(255, 230, 0)",
  regionMask: "rgb(200, 200, 200)",
  regionTemplate: "rgb(255, 0, 255)",
  stepPoint: "rgb(255, 105, 180)",
  raisedMark: "rgb(0, 170, 0)",
  loweredMark: "rgb(0, 70, 170)",
  hover: "rgb(255, 255, 255)",
  selection: "rgb(255, 255, 0)",
};

// The switches of the layer list, in drawing order.
const LAYERS = [
  { key: "panel", text: "panel image", colour: "rgb(150, 100, 55)" },
  { key: "marks", text: "marked areas", colour: COLOURS.raisedMark },
  { key: "regionMasks", text: "region masks", colour: COLOURS.regionMask },
  { key: "regionTemplates", text: "region templates", colour: COLOURS.regionTemplate },
  { key: "windows", text: "window boxes", colour: COLOURS.windowBox },
  { key: "copperLines", text: "contour lines, colour by label", colour: COLOURS.labels[0] },
  { key: "offCopperLines", text: "contour lines on no copper", colour: COLOURS.offCopper },
  { key: "controlPoints", text: "control points", colour: COLOURS.controlPoint },
  { key: "drills", text: "drills and slots", colour: COLOURS.drill },
  { key: "steps", text: "step points and polygons", colour: COLOURS.stepPoint },
  { key: "problems", text: "windows that fail a judgement", colour: COLOURS.problem },
];

// Level of detail: above these numbers of points in view, the windows'
// contour lines and control points wait until the view is zoomed in, which
// keeps a frame within a few tens of milliseconds.
const MAX_LINE_POINTS = 250000;
const MAX_CONTROL_POINTS = 60000;
const MAX_SCALE = 64;
const MAX_CELLS_PER_BOX = 64;
const WHEEL_ZOOM_RATE = 0.0015;
// A failing window is marked at least this many screen pixels wide, so that
// at fit zoom it is a red spot rather than a box too small to see.
const MIN_PROBLEM_MARK = 5;
// Below this many screen pixels a failing window's mark is filled solid.
const SOLID_PROBLEM_MARK = 12;
// Entries of a problem list made at a time; more on request.
const PROBLEM_LIST_STEP = 500;
// Windows the tooltip lists besides the smallest where several overlap.
const MAX_TOOLTIP_OTHERS = 30;

// How the heading names the set's seal: the generation of the manifest it
// was loaded with, or that it had none.
function sealText(generation) {
  return typeof generation === "string" ? ", sealed, generation " + generation : ", unsealed";
}

function bytesOfBase64(text) {
  if (typeof Uint8Array.fromBase64 === "function") {
    return Uint8Array.fromBase64(text);
  }
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i += 1) {
    bytes[i] = binary.charCodeAt(i);
  }
  return bytes;
}

// zlib (RFC 1950 and 1951), inflated synchronously: the first picture is
// drawn before the page's load event, which some tools wait for alone (a
// one-shot "firefox --headless --screenshot" takes its picture then), and
// the browsers' own decompression streams answer only later.
const LENGTH_BASE = [3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67,
  83, 99, 115, 131, 163, 195, 227, 258];
const LENGTH_EXTRA = [0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5,
  5, 5, 0];
const DISTANCE_BASE = [1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513,
  769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577];
const DISTANCE_EXTRA = [0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10,
  11, 11, 12, 12, 13, 13];
const CODE_LENGTH_ORDER = [16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15];

// A prefix code as a table indexed by its next `bits` input bits (first bit
// lowest): each entry is symbol << 4 | code length, 0 where no code starts.
function prefixCode(lengths) {
  const counts = new Uint16Array(16);
  let bits = 0;
  for (const length of lengths) {
    counts[length] += 1;
    bits = Math.max(bits, length);
  }
  counts[0] = 0;
  const next = new Uint16Array(16);
  for (let length = 1, code = 0; length < 16; length += 1) {
    code = (code + counts[length - 1]) << 1;
    next[length] = code;
  }
  const table = new Uint32Array(1 << bits);
  for (let symbol = 0; symbol < lengths.length; symbol += 1) {
    const length = lengths[symbol];
    if (length === 0) {
      continue;
    }
    const code = next[length];
    next[length] += 1;
    let reversed = 0;
    for (let i = 0; i < length; i += 1) {
      reversed |= ((code >> i) & 1) << (length - 1 - i);
    }
    for (let i = reversed; i < table.length; i += 1 << length) {
      table[i] = (symbol << 4) | length;
    }
  }
  return { table, bits };
}

const FIXED_LITERALS = prefixCode(Array.from({ length: 288 },
  (_, symbol) => (symbol < 144 ? 8 : symbol < 256 ? 9 : symbol < 280 ? 7 : 8)));
const FIXED_DISTANCES = prefixCode(new Array(30).fill(5));

class BitReader {
  constructor(bytes, at) {
    this.bytes = bytes;
    this.at = at;
    this.value = 0;
    this.count = 0;
  }

  // At least n (at most 24) bits in `value`; zeros past the end, which
  // `check` refuses once they are used.
  fill(n) {
    while (this.count < n) {
      const byte = this.at < this.bytes.length ? this.bytes[this.at] : 0;
      this.value |= byte << this.count;
      this.at += 1;
      this.count += 8;
    }
  }

  consume(n) {
    this.value >>>= n;
    this.count -= n;
    if (this.at * 8 - this.count > this.bytes.length * 8) {
      throw new Error("the packed data ends early");
    }
  }

  read(n) {
    if (n === 0) {
      return 0;
    }
    this.fill(n);
    const bits = this.value & ((1 << n) - 1);
    this.consume(n);
    return bits;
  }

  decode(code) {
    this.fill(code.bits);
    const entry = code.table[this.value & ((1 << code.bits) - 1)];
    if ((entry & 15) === 0) {
      throw new Error("the packed data holds an unknown code");
    }
    this.consume(entry & 15);
    return entry >> 4;
  }

  // To the next whole byte, handing back the bytes read ahead.
  alignToByte() {
    this.at -= this.count >> 3;
    this.value = 0;
    this.count = 0;
  }
}

class ByteSink {
  constructor(size) {
    this.bytes = new Uint8Array(size);
    this.size = 0;
  }

  room(n) {
    if (this.size + n > this.bytes.length) {
      const larger = new Uint8Array(Math.max(2 * this.bytes.length, this.size + n));
      larger.set(this.bytes.subarray(0, this.size));
      this.bytes = larger;
    }
  }
}

function inflateCodes(input, literals, distances, out) {
  for (;;) {
    const symbol = input.decode(literals);
    if (symbol < 256) {
      out.room(1);
      out.bytes[out.size] = symbol;
      out.size += 1;
    } else if (symbol === 256) {
      return;
    } else {
      const lengthCode = symbol - 257;
      if (lengthCode >= 29) {
        throw new Error("the packed data holds an unknown code");
      }
      const length = LENGTH_BASE[lengthCode] + input.read(LENGTH_EXTRA[lengthCode]);
      const distanceCode = input.decode(distances);
      if (distanceCode >= 30) {
        throw new Error("the packed data holds an unknown code");
      }
      const distance = DISTANCE_BASE[distanceCode] + input.read(DISTANCE_EXTRA[distanceCode]);
      if (distance > out.size) {
        throw new Error("the packed data refers before its start");
      }
      out.room(length);
      const bytes = out.bytes;
      for (let i = out.size; i < out.size + length; i += 1) {
        bytes[i] = bytes[i - distance];
      }
      out.size += length;
    }
  }
}

function dynamicCodes(input) {
  const literalCount = input.read(5) + 257;
  const distanceCount = input.read(5) + 1;
  const lengthCodeCount = input.read(4) + 4;
  const lengthLengths = new Uint8Array(19);
  for (let i = 0; i < lengthCodeCount; i += 1) {
    lengthLengths[CODE_LENGTH_ORDER[i]] = input.read(3);
  }
  const lengthCode = prefixCode(lengthLengths);
  const lengths = new Uint8Array(literalCount + distanceCount);
  for (let i = 0; i < lengths.length;) {
    const symbol = input.decode(lengthCode);
    if (symbol < 16) {
      lengths[i] = symbol;
      i += 1;
      continue;
    }
    if (symbol === 16 && i === 0) {
      throw new Error("the packed data repeats a length before the first");
    }
    const repeated = symbol === 16 ? lengths[i - 1] : 0;
    const times = symbol === 16 ? 3 + input.read(2) : symbol === 17 ? 3 + input.read(3) :
      11 + input.read(7);
    if (i + times > lengths.length) {
      throw new Error("the packed data repeats past its code lengths");
    }
    lengths.fill(repeated, i, i + times);
    i += times;
  }
  return [prefixCode(lengths.subarray(0, literalCount)),
    prefixCode(lengths.subarray(literalCount))];
}

function adler32(bytes, size) {
  let a = 1;
  let b = 0;
  for (let i = 0; i < size;) {
    const end = Math.min(size, i + 3800);
    for (; i < end; i += 1) {
      a += bytes[i];
      b += a;
    }
    a %= 65521;
    b %= 65521;
  }
  return ((b << 16) | a) >>> 0;
}

// The bytes zlib data `bytes` inflates to, as an ArrayBuffer.
function inflate(bytes) {
  if (bytes.length < 6 || (bytes[0] & 15) !== 8 || ((bytes[0] << 8) | bytes[1]) % 31 !== 0 ||
    (bytes[1] & 32) !== 0) {
    throw new Error("the packed data is not zlib data");
  }
  const input = new BitReader(bytes, 2);
  const out = new ByteSink(4 * bytes.length);
  for (let last = 0; last === 0;) {
    last = input.read(1);
    const type = input.read(2);
    if (type === 0) {
      input.alignToByte();
      const at = input.at;
      const length = bytes[at] | (bytes[at + 1] << 8);
      if (at + 4 + length > bytes.length || (length ^ (bytes[at + 2] | (bytes[at + 3] << 8))) !==
        0xffff) {
        throw new Error("the packed data holds a broken stored block");
      }
      out.room(length);
      out.bytes.set(bytes.subarray(at + 4, at + 4 + length), out.size);
      out.size += length;
      input.at = at + 4 + length;
    } else if (type === 1) {
      inflateCodes(input, FIXED_LITERALS, FIXED_DISTANCES, out);
    } else if (type === 2) {
      const [literals, distances] = dynamicCodes(input);
      inflateCodes(input, literals, distances, out);
    } else {
      throw new Error("the packed data holds an unknown block type");
    }
  }
  input.alignToByte();
  const at = input.at;
  const sum = at + 4 <= bytes.length ?
    ((bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3]) >>> 0 : -1;
  if (sum !== adler32(out.bytes, out.size)) {
    throw new Error("the packed data fails its checksum");
  }
  return out.bytes.buffer.slice(0, out.size);
}

// A packed array (zlib, then base64) as a typed array of `Type`.
function unpack(text, Type) {
  return new Type(inflate(bytesOfBase64(text)));
}

// Polylines: line i runs over points start[i] .. start[i + 1] - 1 of `xy`
// (panel pixels, x and y interleaved); `box` holds each line's bounds as
// x0, y0, x1, y1.
function unpackPolylines(packed, stepsPerPixel) {
  const start = unpack(packed.start, Uint32Array);
  const xy = unpackPoints(packed, start, stepsPerPixel);
  const set = { count: packed.count, start, xy, box: null };
  set.box = polylineBoxes(set);
  return set;
}

// The points of polylines in panel pixels, x and y interleaved, over their
// unpacked line starts `start`: the deferred lists reuse the starts
// unpacked with the first picture.
function unpackPoints(packed, start, stepsPerPixel) {
  const origin = unpack(packed.origin, Int32Array);
  const steps = unpack(packed.steps, packed.wide ? Int32Array : Int16Array);
  const unit = 1 / stepsPerPixel;
  const xy = new Float32Array(steps.length);
  for (let line = 0; line < packed.count; line += 1) {
    let x = origin[2 * line];
    let y = origin[2 * line + 1];
    const end = 2 * start[line + 1];
    for (let i = 2 * start[line]; i < end; i += 2) {
      x += steps[i];
      y += steps[i + 1];
      xy[i] = x * unit;
      xy[i + 1] = y * unit;
    }
  }
  return xy;
}

function polylineBoxes(set) {
  const box = new Float32Array(set.count * 4);
  for (let line = 0; line < set.count; line += 1) {
    let x0 = Infinity;
    let y0 = Infinity;
    let x1 = -Infinity;
    let y1 = -Infinity;
    for (let i = 2 * set.start[line]; i < 2 * set.start[line + 1]; i += 2) {
      x0 = Math.min(x0, set.xy[i]);
      y0 = Math.min(y0, set.xy[i + 1]);
      x1 = Math.max(x1, set.xy[i]);
      y1 = Math.max(y1, set.xy[i + 1]);
    }
    box.set([x0, y0, x1, y1], line * 4);
  }
  return box;
}

// The point lists of window lines and control points are large and wait
// until the first picture is up; their line starts come at once.
function unpackDeferred(packed) {
  return { count: packed.count, start: unpack(packed.start, Uint32Array), xy: null };
}

function unpackData(data) {
  const spp = data.stepsPerPixel;
  const w = data.windows;
  const d = data.drills;
  return {
    panel: data.panel,
    tiles: data.tiles,
    windows: {
      count: w.count,
      id: unpack(w.id, Uint32Array),
      roi: unpack(w.roi, Float32Array),
      features: unpack(w.features, Uint32Array),
      points: unpack(w.points, Uint32Array),
      lineStart: unpack(w.lineStart, Uint32Array),
      label: unpack(w.label, Int32Array),
      lines: unpackDeferred(w.lines),
      controls: unpackDeferred(w.controls),
    },
    drills: {
      count: d.count,
      id: unpack(d.id, Uint32Array),
      roi: unpack(d.roi, Float32Array),
      centre: unpack(d.centre, Float32Array),
      radius: unpack(d.radius, Float32Array),
      outlines: unpackPolylines(d.outlines, spp),
      rings: unpackPolylines(d.rings, spp),
    },
    regionMasks: unpackPolylines(data.regionMasks, spp),
    regionTemplates: unpackPolylines(data.regionTemplates, spp),
    raisedMarks: unpackPolylines(data.raisedMarks, spp),
    loweredMarks: unpackPolylines(data.loweredMarks, spp),
    stepPoints: unpack(data.steps.points, Float32Array),
    stepPolygons: unpackPolylines(data.steps.polygons, spp),
    problems: unpackProblems(data.problems, w.count),
  };
}

// The failed judgements, each with the window positions that fail it, and
// one flag per window: whether it fails any.
function unpackProblems(problems, windowCount) {
  const lists = problems.map((problem) => ({
    key: problem.key,
    text: problem.text,
    windows: unpack(problem.windows, Uint32Array).filter((item) => item < windowCount),
  }));
  const failing = new Uint8Array(windowCount);
  for (const problem of lists) {
    for (const item of problem.windows) {
      failing[item] = 1;
    }
  }
  return { lists, failing };
}

// Fills in the deferred point lists of `data` from the packed `raw` data.
function unpackDetails(data, raw) {
  const spp = raw.stepsPerPixel;
  const { lines, controls } = data.windows;
  lines.xy = unpackPoints(raw.windows.lines, lines.start, spp);
  controls.xy = unpackPoints(raw.windows.controls, controls.start, spp);
}

// A uniform grid over the panel: each cell lists the boxes that touch it.
// Boxes that span many cells are kept aside in one list that every query
// goes through, so a few huge boxes cannot blow up the cell lists.
class GridIndex {
  constructor(boxes, count, width, height) {
    const side = Math.sqrt((Math.max(width, 1) * Math.max(height, 1)) / Math.max(count / 4, 1));
    this.cell = Math.max(16, side);
    this.columns = Math.max(1, Math.ceil(width / this.cell));
    this.rows = Math.max(1, Math.ceil(height / this.cell));
    this.boxes = boxes;
    this.seen = new Uint32Array(count);
    this.stamp = 0;
    this.large = [];
    const cells = this.columns * this.rows;
    const sizes = new Uint32Array(cells + 1);
    this.forCells(count, (cellIndex) => {
      sizes[cellIndex + 1] += 1;
    }, (item) => this.large.push(item));
    for (let c = 0; c < cells; c += 1) {
      sizes[c + 1] += sizes[c];
    }
    this.offsets = sizes.slice();
    this.items = new Uint32Array(sizes[cells]);
    const fill = sizes.slice(0, cells);
    this.forCells(count, (cellIndex, item) => {
      this.items[fill[cellIndex]] = item;
      fill[cellIndex] += 1;
    });
  }

  // Calls visit(cell, item) for every cell every box touches, or
  // visitLarge(item) for a box that touches too many.
  forCells(count, visit, visitLarge = () => {}) {
    for (let item = 0; item < count; item += 1) {
      const [c0, r0, c1, r1] = this.cellRange(
        this.boxes[item * 4],
        this.boxes[item * 4 + 1],
        this.boxes[item * 4] + this.boxes[item * 4 + 2],
        this.boxes[item * 4 + 1] + this.boxes[item * 4 + 3],
      );
      if ((c1 - c0 + 1) * (r1 - r0 + 1) > MAX_CELLS_PER_BOX) {
        visitLarge(item);
        continue;
      }
      for (let r = r0; r <= r1; r += 1) {
        for (let c = c0; c <= c1; c += 1) {
          visit(r * this.columns + c, item);
        }
      }
    }
  }

  cellRange(x0, y0, x1, y1) {
    const clampColumn = (x) => Math.min(this.columns - 1, Math.max(0, Math.floor(x / this.cell)));
    const clampRow = (y) => Math.min(this.rows - 1, Math.max(0, Math.floor(y / this.cell)));
    return [clampColumn(x0), clampRow(y0), clampColumn(x1), clampRow(y1)];
  }

  // Calls visit(item) once for every box that may meet the rectangle.
  query(x0, y0, x1, y1, visit) {
    for (const item of this.large) {
      visit(item);
    }
    this.stamp += 1;
    const [c0, r0, c1, r1] = this.cellRange(x0, y0, x1, y1);
    for (let r = r0; r <= r1; r += 1) {
      for (let c = c0; c <= c1; c += 1) {
        const cellIndex = r * this.columns + c;
        for (let k = this.offsets[cellIndex]; k < this.offsets[cellIndex + 1]; k += 1) {
          const item = this.items[k];
          if (this.seen[item] !== this.stamp) {
            this.seen[item] = this.stamp;
            visit(item);
          }
        }
      }
    }
  }
}

function labelColour(label) {
  if (label <= 0) {
    return COLOURS.offCopper;
  }
  return COLOURS.labels[(label - 1) % COLOURS.labels.length];
}

function tracePolyline(path, set, line, close) {
  const first = set.start[line];
  const end = set.start[line + 1];
  if (end - first < 2) {
    return;
  }
  path.moveTo(set.xy[2 * first], set.xy[2 * first + 1]);
  for (let i = first + 1; i < end; i += 1) {
    path.lineTo(set.xy[2 * i], set.xy[2 * i + 1]);
  }
  if (close) {
    path.closePath();
  }
}

// A path of the lines of `set` whose boxes meet the view.
function pathInView(set, view, close) {
  const path = new Path2D();
  for (let line = 0; line < set.count; line += 1) {
    if (boxesMeet(set.box, line, view)) {
      tracePolyline(path, set, line, close);
    }
  }
  return path;
}

// An upright cross of arms `arm` long about (x, y), on a path or a context.
function traceCross(path, x, y, arm) {
  path.moveTo(x - arm, y);
  path.lineTo(x + arm, y);
  path.moveTo(x, y - arm);
  path.lineTo(x, y + arm);
}

function boxesMeet(box, line, view) {
  return box[line * 4] <= view.x1 && box[line * 4 + 2] >= view.x0 &&
    box[line * 4 + 1] <= view.y1 && box[line * 4 + 3] >= view.y0;
}

// The median of the longer box sides of a sample of the boxes.
function typicalSide(boxes, count) {
  const every = Math.max(1, Math.floor(count / 1000));
  const sides = [];
  for (let item = 0; item < count; item += every) {
    sides.push(Math.max(boxes[item * 4 + 2], boxes[item * 4 + 3]));
  }
  sides.sort((a, b) => a - b);
  return sides.length > 0 ? sides[Math.floor(sides.length / 2)] : 0;
}

function formatNumber(value) {
  return Number.isInteger(value) ? String(value) : value.toFixed(1);
}

class Viewer {
  constructor(data, elements) {
    this.data = data;
    this.el = elements;
    this.context = elements.canvas.getContext("2d");
    this.layers = Object.fromEntries(LAYERS.map((layer) => [layer.key, true]));
    this.scale = 1;
    this.pixel = 1; // panel pixels per device pixel, set by each drawing
    this.originX = 0;
    this.originY = 0;
    this.hovered = -1; // the smallest window under the pointer
    this.hoveredAll = []; // every window under the pointer, smallest first
    this.selected = -1;
    this.marker = null;
    this.pointer = null;
    this.drag = null;
    this.frame = 0;
    this.windowsInView = 0;
    this.linesWaiting = false;
    this.tileImages = data.tiles.levels.map((level) => new Array(level.images.length).fill(null));
    const w = data.windows;
    this.windowIndex = new GridIndex(w.roi, w.count, data.panel.width, data.panel.height);
    this.drillIndex = new GridIndex(data.drills.roi, data.drills.count, data.panel.width,
      data.panel.height);
    this.idToWindow = null;
    this.labelFilter = null;
    this.windowSide = typicalSide(w.roi, w.count);
  }

  // --- view transform -------------------------------------------------------

  viewSize() {
    return { width: this.el.canvas.clientWidth, height: this.el.canvas.clientHeight };
  }

  panelToScreen(x, y) {
    return { x: (x - this.originX) * this.scale, y: (y - this.originY) * this.scale };
  }

  screenToPanel(x, y) {
    return { x: x / this.scale + this.originX, y: y / this.scale + this.originY };
  }

  fitScale() {
    const { width, height } = this.viewSize();
    const panel = this.data.panel;
    return Math.min(width / Math.max(panel.width, 1), height / Math.max(panel.height, 1)) * 0.98;
  }

  centreOn(x, y, scale) {
    const { width, height } = this.viewSize();
    this.scale = Math.min(MAX_SCALE, Math.max(this.fitScale() / 4, scale));
    this.originX = x - width / 2 / this.scale;
    this.originY = y - height / 2 / this.scale;
    this.requestDraw();
  }

  fit() {
    this.centreOn(this.data.panel.width / 2, this.data.panel.height / 2, this.fitScale());
  }

  zoomAt(screenX, screenY, factor) {
    const anchor = this.screenToPanel(screenX, screenY);
    this.scale = Math.min(MAX_SCALE, Math.max(this.fitScale() / 4, this.scale * factor));
    this.originX = anchor.x - screenX / this.scale;
    this.originY = anchor.y - screenY / this.scale;
    this.requestDraw();
  }

  visibleRect() {
    const { width, height } = this.viewSize();
    const a = this.screenToPanel(0, 0);
    const b = this.screenToPanel(width, height);
    return { x0: a.x, y0: a.y, x1: b.x, y1: b.y };
  }

  // --- drawing --------------------------------------------------------------

  requestDraw() {
    if (this.frame === 0) {
      this.frame = requestAnimationFrame(() => {
        this.frame = 0;
        this.draw();
      });
    }
  }

  // Fits the canvas to its box; whether its size changed, which clears it.
  // The size stays alone when it is right: setting it clears the canvas
  // even then.
  resize() {
    const ratio = window.devicePixelRatio || 1;
    const { width, height } = this.viewSize();
    const canvas = this.el.canvas;
    const deviceWidth = Math.max(1, Math.round(width * ratio));
    const deviceHeight = Math.max(1, Math.round(height * ratio));
    if (canvas.width === deviceWidth && canvas.height === deviceHeight) {
      return false;
    }
    canvas.width = deviceWidth;
    canvas.height = deviceHeight;
    return true;
  }

  draw() {
    const ctx = this.context;
    const ratio = this.el.canvas.width / Math.max(1, this.viewSize().width);
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.fillStyle = "#181818";
    ctx.fillRect(0, 0, this.el.canvas.width, this.el.canvas.height);
    const s = this.scale * ratio;
    ctx.setTransform(s, 0, 0, s, -this.originX * s, -this.originY * s);
    this.pixel = 1 / s;
    const view = this.visibleRect();
    const visible = [];
    this.windowIndex.query(view.x0, view.y0, view.x1, view.y1, (item) => {
      if (this.roiMeets(this.data.windows.roi, item, view)) {
        visible.push(item);
      }
    });
    this.windowsInView = visible.length;
    if (this.layers.panel) {
      this.drawTiles(view, s);
    }
    if (this.layers.marks) {
      this.drawMarks(view);
    }
    if (this.layers.regionMasks) {
      this.strokeSet(this.data.regionMasks, view, COLOURS.regionMask, 1);
    }
    if (this.layers.regionTemplates) {
      this.strokeSet(this.data.regionTemplates, view, COLOURS.regionTemplate, 1);
    }
    if (this.layers.windows) {
      this.drawWindowBoxes(visible);
    }
    this.drawContourLines(visible);
    if (this.layers.controlPoints) {
      this.drawControlPoints(visible);
    }
    if (this.layers.drills) {
      this.drawDrills(view);
    }
    if (this.layers.steps) {
      this.drawSteps(view);
    }
    if (this.layers.problems) {
      this.drawProblemWindows(visible);
    }
    this.drawHighlights();
    this.showStatus();
  }

  roiMeets(roi, item, view) {
    const x = roi[item * 4];
    const y = roi[item * 4 + 1];
    return x <= view.x1 && y <= view.y1 && x + roi[item * 4 + 2] >= view.x0 &&
      y + roi[item * 4 + 3] >= view.y0;
  }

  // The tile levels shown at `deviceScale`, coarsest first: the finest level
  // not finer than the screen, over the coarsest one, which stands in for
  // tiles that are still decoding.
  tileLevels(deviceScale) {
    const coarsest = this.data.tiles.levels.length - 1;
    const wanted = Math.floor(Math.log2(1 / deviceScale));
    const finest = Math.min(coarsest, Math.max(0, wanted));
    return finest === coarsest ? [coarsest] : [coarsest, finest];
  }

  // Calls visit(image, left, top) for every tile of the level in view, with
  // the panel position of the tile's top-left pixel.
  forTilesInView(levelIndex, view, visit) {
    const level = this.data.tiles.levels[levelIndex];
    const span = this.data.tiles.size * level.factor;
    const c0 = Math.max(0, Math.floor(view.x0 / span));
    const r0 = Math.max(0, Math.floor(view.y0 / span));
    const c1 = Math.min(level.columns - 1, Math.floor(view.x1 / span));
    const r1 = Math.min(level.rows - 1, Math.floor(view.y1 / span));
    for (let r = r0; r <= r1; r += 1) {
      for (let c = c0; c <= c1; c += 1) {
        visit(this.tile(levelIndex, r * level.columns + c), c * span, r * span);
      }
    }
  }

  drawTiles(view, deviceScale) {
    this.context.imageSmoothingEnabled = deviceScale < 1;
    for (const levelIndex of this.tileLevels(deviceScale)) {
      const level = this.data.tiles.levels[levelIndex];
      this.forTilesInView(levelIndex, view, (image, left, top) => {
        if (image.complete && image.naturalWidth > 0) {
          // Geometry puts pixel centres on whole coordinates: a panel pixel
          // covers half a pixel either side of its index.
          this.context.drawImage(image, left - 0.5, top - 0.5,
            image.naturalWidth * level.factor, image.naturalHeight * level.factor);
        }
      });
    }
  }

  tile(levelIndex, index) {
    const images = this.tileImages[levelIndex];
    if (images[index] === null) {
      const image = new Image();
      image.onload = () => this.requestDraw();
      image.src = this.data.tiles.levels[levelIndex].images[index];
      images[index] = image;
    }
    return images[index];
  }

  // Decodes the tiles the current view shows, for a first picture that is
  // whole. Asked for before the page's load event, they hold it back until
  // they are loaded.
  async loadVisibleTiles() {
    const view = this.visibleRect();
    const ratio = window.devicePixelRatio || 1;
    const pending = [];
    for (const levelIndex of this.tileLevels(this.scale * ratio)) {
      this.forTilesInView(levelIndex, view, (image) => {
        pending.push(image.decode().catch(() => null));
      });
    }
    await Promise.all(pending);
  }

  strokeSet(set, view, colour, width) {
    const path = pathInView(set, view, false);
    this.context.lineWidth = width * this.pixel;
    this.context.strokeStyle = colour;
    this.context.stroke(path);
  }

  drawMarks(view) {
    const ctx = this.context;
    const sides = [
      [this.data.raisedMarks, COLOURS.raisedMark],
      [this.data.loweredMarks, COLOURS.loweredMark],
    ];
    for (const [set, colour] of sides) {
      const path = pathInView(set, view, true);
      ctx.globalAlpha = 0.35;
      ctx.fillStyle = colour;
      ctx.fill(path, "evenodd");
      ctx.globalAlpha = 1;
      ctx.lineWidth = this.pixel;
      ctx.strokeStyle = colour;
      ctx.stroke(path);
    }
  }

  drawWindowBoxes(visible) {
    const roi = this.data.windows.roi;
    const path = new Path2D();
    for (const item of visible) {
      path.rect(roi[item * 4], roi[item * 4 + 1], roi[item * 4 + 2], roi[item * 4 + 3]);
    }
    // Where the box outlines would cover the screen in a mesh that hides
    // the panel, they fade by how many pixels they would cover.
    const { width, height } = this.viewSize();
    const perimeter = 4 * this.windowSide * this.scale;
    const coverage = (visible.length * perimeter) / Math.max(1, width * height);
    this.context.globalAlpha = Math.min(1, Math.max(0.08, 0.5 / coverage));
    this.context.lineWidth = this.pixel;
    this.context.strokeStyle = COLOURS.windowBox;
    this.context.stroke(path);
    this.context.globalAlpha = 1;
  }

  drawContourLines(visible) {
    const showCopper = this.layers.copperLines;
    const showOff = this.layers.offCopperLines;
    const w = this.data.windows;
    this.linesWaiting = false;
    if ((!showCopper && !showOff) || w.lines.xy === null) {
      return;
    }
    let points = 0;
    for (const item of visible) {
      points += w.lines.start[w.lineStart[item + 1]] - w.lines.start[w.lineStart[item]];
    }
    if (points > MAX_LINE_POINTS) {
      this.linesWaiting = true;
      return;
    }
    const paths = new Map();
    for (const item of visible) {
      for (let line = w.lineStart[item]; line < w.lineStart[item + 1]; line += 1) {
        const onCopper = w.label[line] > 0;
        const chosen = this.labelFilter === null || this.labelFilter.has(w.label[line]);
        if ((onCopper ? showCopper : showOff) && chosen) {
          const colour = labelColour(w.label[line]);
          if (!paths.has(colour)) {
            paths.set(colour, new Path2D());
          }
          tracePolyline(paths.get(colour), w.lines, line, false);
        }
      }
    }
    this.context.lineWidth = 1.5 * this.pixel;
    for (const [colour, path] of paths) {
      this.context.strokeStyle = colour;
      this.context.stroke(path);
    }
  }

  drawControlPoints(visible) {
    const controls = this.data.windows.controls;
    if (controls.xy === null) {
      return;
    }
    let points = 0;
    for (const item of visible) {
      points += controls.start[item + 1] - controls.start[item];
    }
    if (points > MAX_CONTROL_POINTS) {
      return;
    }
    const size = Math.max(2.5 * this.pixel, Math.min(1.5, 4 * this.pixel));
    const path = new Path2D();
    for (const item of visible) {
      for (let i = controls.start[item]; i < controls.start[item + 1]; i += 1) {
        path.rect(controls.xy[2 * i] - size / 2, controls.xy[2 * i + 1] - size / 2, size, size);
      }
    }
    this.context.fillStyle = COLOURS.controlPoint;
    this.context.fill(path);
  }

  drawDrills(view) {
    const drills = this.data.drills;
    const visible = new Set();
    this.drillIndex.query(view.x0, view.y0, view.x1, view.y1, (item) => visible.add(item));
    const outlines = pathInView(drills.outlines, view, false);
    for (const item of visible) {
      const r = drills.radius[item] * 0.5;
      if (r > 0) {
        traceCross(outlines, drills.centre[2 * item], drills.centre[2 * item + 1], r);
      }
    }
    this.context.lineWidth = 1.5 * this.pixel;
    this.context.strokeStyle = COLOURS.drill;
    this.context.stroke(outlines);
    this.strokeSet(drills.rings, view, COLOURS.drillRing, 1.5);
  }

  drawSteps(view) {
    this.strokeSet(this.data.stepPolygons, view, COLOURS.stepPoint, 1);
    const points = this.data.stepPoints;
    const arm = 6 * this.pixel;
    const path = new Path2D();
    for (let i = 0; i < points.length; i += 2) {
      traceCross(path, points[i], points[i + 1], arm);
    }
    this.context.lineWidth = 1.5 * this.pixel;
    this.context.strokeStyle = COLOURS.stepPoint;
    this.context.stroke(path);
  }

  // Failing windows in red over everything else, never smaller than a spot
  // of a few pixels about their centre. Boxes too small to show their lines
  // are filled solid; larger ones keep their lines visible through the red.
  drawProblemWindows(visible) {
    const roi = this.data.windows.roi;
    const failing = this.data.problems.failing;
    const least = MIN_PROBLEM_MARK * this.pixel;
    const solidBelow = SOLID_PROBLEM_MARK * this.pixel;
    const solid = new Path2D();
    const seeThrough = new Path2D();
    for (const item of visible) {
      if (failing[item] === 1) {
        const width = Math.max(least, roi[item * 4 + 2]);
        const height = Math.max(least, roi[item * 4 + 3]);
        const path = Math.min(width, height) < solidBelow ? solid : seeThrough;
        path.rect(roi[item * 4] + (roi[item * 4 + 2] - width) / 2,
          roi[item * 4 + 1] + (roi[item * 4 + 3] - height) / 2, width, height);
      }
    }
    const ctx = this.context;
    ctx.fillStyle = COLOURS.problem;
    ctx.fill(solid);
    ctx.globalAlpha = 0.3;
    ctx.fill(seeThrough);
    ctx.globalAlpha = 1;
    ctx.lineWidth = 1.5 * this.pixel;
    ctx.strokeStyle = COLOURS.problem;
    ctx.stroke(seeThrough);
  }

  drawHighlights() {
    const ctx = this.context;
    const roi = this.data.windows.roi;
    const outline = (item, colour, width) => {
      ctx.lineWidth = width * this.pixel;
      ctx.strokeStyle = colour;
      ctx.strokeRect(roi[item * 4], roi[item * 4 + 1], roi[item * 4 + 2], roi[item * 4 + 3]);
    };
    if (this.selected >= 0) {
      outline(this.selected, COLOURS.selection, 3);
    }
    for (const item of this.hoveredAll) {
      if (item !== this.selected) {
        outline(item, COLOURS.hover, item === this.hovered ? 2 : 1);
      }
    }
    if (this.marker !== null) {
      ctx.lineWidth = 2 * this.pixel;
      ctx.strokeStyle = COLOURS.selection;
      ctx.beginPath();
      traceCross(ctx, this.marker.x, this.marker.y, 12 * this.pixel);
      ctx.stroke();
    }
  }

  showStatus() {
    const parts = [];
    if (this.pointer !== null) {
      const p = this.screenToPanel(this.pointer.x, this.pointer.y);
      parts.push(`x ${p.x.toFixed(1)}  y ${p.y.toFixed(1)}`);
    }
    parts.push(`zoom ${this.scale.toPrecision(3)}`);
    parts.push(`${this.data.windows.count} windows, ${this.windowsInView} in view`);
    if (this.linesWaiting) {
      parts.push("zoom in for contour lines");
    }
    this.el.status.textContent = parts.join("  ·  ");
  }

  // --- windows --------------------------------------------------------------

  // Every window whose box holds the panel point, smallest first (in list
  // order among equals).
  windowsAt(x, y) {
    const roi = this.data.windows.roi;
    const found = [];
    this.windowIndex.query(x, y, x, y, (item) => {
      const x0 = roi[item * 4];
      const y0 = roi[item * 4 + 1];
      if (x >= x0 && y >= y0 && x <= x0 + roi[item * 4 + 2] && y <= y0 + roi[item * 4 + 3]) {
        found.push(item);
      }
    });
    const area = (item) => roi[item * 4 + 2] * roi[item * 4 + 3];
    return found.sort((a, b) => area(a) - area(b) || a - b);
  }

  // The smallest window whose box holds the panel point, or -1.
  windowAt(x, y) {
    const found = this.windowsAt(x, y);
    return found.length > 0 ? found[0] : -1;
  }

  windowDetails(item) {
    const w = this.data.windows;
    const roi = Array.from(w.roi.subarray(item * 4, item * 4 + 4), formatNumber);
    const labels = new Set();
    for (let line = w.lineStart[item]; line < w.lineStart[item + 1]; line += 1) {
      labels.add(w.label[line]);
    }
    const labelText = Array.from(labels).sort((a, b) => a - b)
      .map((label) => (label > 0 ? String(label) : `${label} (no copper)`)).join(", ");
    const lines = w.lineStart[item + 1] - w.lineStart[item];
    return [
      `window ${w.id[item]}`,
      `roi ${roi[0]}, ${roi[1]}  ${roi[2]} x ${roi[3]}`,
      `parts ${lines}  features ${w.features[item]}  lines ${lines}  points ${w.points[item]}`,
      `control points ${w.controls.start[item + 1] - w.controls.start[item]}`,
      `labels ${labelText || "none"}`,
      ...this.failedJudgements(item).map((text) => `fails: ${text}`),
    ].join("\n");
  }

  // The texts of the judgements the window fails.
  failedJudgements(item) {
    const { lists, failing } = this.data.problems;
    if (failing[item] !== 1) {
      return [];
    }
    return lists.filter((problem) => problem.windows.includes(item))
      .map((problem) => problem.text);
  }

  windowOfId(id) {
    if (this.idToWindow === null) {
      this.idToWindow = new Map();
      const ids = this.data.windows.id;
      for (let i = ids.length - 1; i >= 0; i -= 1) {
        this.idToWindow.set(ids[i], i);
      }
    }
    const item = this.idToWindow.get(id);
    return item === undefined ? -1 : item;
  }

  showWindow(item) {
    const roi = this.data.windows.roi;
    const { width, height } = this.viewSize();
    const w = Math.max(roi[item * 4 + 2], 1);
    const h = Math.max(roi[item * 4 + 3], 1);
    this.selected = item;
    this.marker = null;
    this.centreOn(roi[item * 4] + w / 2, roi[item * 4 + 1] + h / 2,
      Math.min(width / (3 * w), height / (3 * h)));
  }

  // Shows a window id, or a panel point as "x,y", and returns it as the
  // page address spells it ("317", "120.5,80"); null when it names nothing.
  search(text) {
    const point = /^\s*(-?\d+(?:\.\d+)?)\s*[, ]\s*(-?\d+(?:\.\d+)?)\s*$/.exec(text);
    if (point !== null) {
      const x = Number(point[1]);
      const y = Number(point[2]);
      this.selected = this.windowAt(x, y);
      this.marker = { x, y };
      this.centreOn(x, y, Math.max(this.scale, 2));
      return `${x},${y}`;
    }
    const id = /^\s*(\d+)\s*$/.exec(text);
    const item = id === null ? -1 : this.windowOfId(Number(id[1]));
    if (item < 0) {
      return null;
    }
    this.showWindow(item);
    return String(this.data.windows.id[item]);
  }

  // --- pointer --------------------------------------------------------------

  localPoint(event) {
    const bounds = this.el.canvas.getBoundingClientRect();
    return { x: event.clientX - bounds.left, y: event.clientY - bounds.top };
  }

  onPointerDown(event) {
    this.drag = { ...this.localPoint(event), originX: this.originX, originY: this.originY };
    this.el.canvas.setPointerCapture(event.pointerId);
    this.el.canvas.classList.add("dragging");
  }

  onPointerMove(event) {
    this.pointer = this.localPoint(event);
    if (this.drag !== null) {
      this.originX = this.drag.originX - (this.pointer.x - this.drag.x) / this.scale;
      this.originY = this.drag.originY - (this.pointer.y - this.drag.y) / this.scale;
      this.requestDraw();
      return;
    }
    const p = this.screenToPanel(this.pointer.x, this.pointer.y);
    const under = this.layers.windows ? this.windowsAt(p.x, p.y) : [];
    if (under.length !== this.hoveredAll.length ||
      under.some((item, i) => item !== this.hoveredAll[i])) {
      this.hoveredAll = under;
      this.hovered = under.length > 0 ? under[0] : -1;
      this.requestDraw();
    }
    this.showTooltip();
    this.showStatus();
  }

  onPointerUp(event) {
    this.drag = null;
    this.el.canvas.releasePointerCapture(event.pointerId);
    this.el.canvas.classList.remove("dragging");
  }

  onPointerLeave() {
    this.pointer = null;
    this.hovered = -1;
    this.hoveredAll = [];
    this.showTooltip();
    this.requestDraw();
  }

  onWheel(event) {
    event.preventDefault();
    const p = this.localPoint(event);
    const lines = event.deltaMode === 1 ? 16 : 1;
    this.zoomAt(p.x, p.y, Math.exp(-event.deltaY * lines * WHEEL_ZOOM_RATE));
  }

  showTooltip() {
    const tip = this.el.tooltip;
    if (this.hovered < 0 || this.pointer === null) {
      tip.hidden = true;
      return;
    }
    tip.textContent = this.hoverText();
    tip.hidden = false;
    const { width, height } = this.viewSize();
    const left = Math.min(this.pointer.x + 14, width - tip.offsetWidth - 4);
    const top = Math.min(this.pointer.y + 14, height - tip.offsetHeight - 4);
    tip.style.left = `${Math.max(0, left)}px`;
    tip.style.top = `${Math.max(0, top)}px`;
  }

  // The details of the smallest window under the pointer, then one line for
  // each other window there (nested windows stack a dozen deep), up to a
  // screenful; a count of the rest.
  hoverText() {
    const [first, ...others] = this.hoveredAll;
    const lines = [this.windowDetails(first)];
    if (others.length > 0) {
      lines.push(`also under the pointer: ${others.length}`);
    }
    for (const item of others.slice(0, MAX_TOOLTIP_OTHERS)) {
      lines.push(this.windowLine(item));
    }
    if (others.length > MAX_TOOLTIP_OTHERS) {
      lines.push(`and ${others.length - MAX_TOOLTIP_OTHERS} more`);
    }
    return lines.join("\n");
  }

  windowLine(item) {
    const w = this.data.windows;
    const roi = Array.from(w.roi.subarray(item * 4, item * 4 + 4), formatNumber);
    const failed = this.failedJudgements(item).length > 0 ? "  fails" : "";
    return `window ${w.id[item]}  roi ${roi[0]}, ${roi[1]}  ${roi[2]} x ${roi[3]}${failed}`;
  }

  // Only lines of these labels, or of every label when null.
  setLabelFilter(labels) {
    this.labelFilter = labels;
    this.requestDraw();
  }

  setLayer(key, on) {
    this.layers[key] = on;
    if (key === "windows" && !on) {
      this.hovered = -1;
      this.hoveredAll = [];
      this.showTooltip();
    }
    this.requestDraw();
  }
}

// "3, 17 21" as the set of those labels; null for an empty text, which
// means every label; undefined when the text is not such a list.
function labelsIn(text) {
  const words = text.split(/[\s,]+/).filter((word) => word !== "");
  if (words.length === 0) {
    return null;
  }
  if (!words.every((word) => /^-?\d+$/.test(word))) {
    return undefined;
  }
  return new Set(words.map(Number));
}

function buildLayerList(viewer, list) {
  for (const layer of LAYERS) {
    const label = document.createElement("label");
    const box = document.createElement("input");
    box.type = "checkbox";
    box.checked = true;
    box.dataset.layer = layer.key;
    box.addEventListener("change", () => viewer.setLayer(layer.key, box.checked));
    const swatch = document.createElement("span");
    swatch.className = "swatch";
    swatch.style.background = layer.colour;
    label.append(box, swatch, layer.text);
    list.append(label);
  }
  const filter = document.createElement("label");
  const field = document.createElement("input");
  field.id = "label-filter";
  field.type = "text";
  field.placeholder = "all";
  field.title = "contour lines of these labels only, e.g. 3, 17";
  field.addEventListener("input", () => {
    const labels = labelsIn(field.value);
    field.classList.toggle("invalid", labels === undefined);
    if (labels !== undefined) {
      viewer.setLabelFilter(labels);
    }
  });
  filter.append("lines of labels", field);
  list.append(filter);
}

// One judgement's heading and its failing windows' ids as buttons that
// centre the view on the window, made a step at a time: a judgement that
// fails on most of 100,000 windows must not stall the page.
function problemSection(viewer, problem, onShow) {
  const section = document.createElement("section");
  section.dataset.problem = problem.key;
  const heading = document.createElement("h3");
  const count = problem.windows.length;
  heading.textContent = `${problem.text}: ${count} ${count === 1 ? "window" : "windows"}`;
  const list = document.createElement("ol");
  list.className = "problem-list";
  const more = document.createElement("button");
  more.type = "button";
  more.className = "more";
  const addStep = () => {
    const end = Math.min(count, list.childElementCount + PROBLEM_LIST_STEP);
    for (let i = list.childElementCount; i < end; i += 1) {
      const item = problem.windows[i];
      const entry = document.createElement("li");
      const button = document.createElement("button");
      button.type = "button";
      button.dataset.window = String(item);
      button.textContent = String(viewer.data.windows.id[item]);
      button.addEventListener("click", () => onShow(item));
      entry.append(button);
      list.append(entry);
    }
    more.hidden = end === count;
    more.textContent = `${count - end} more`;
  };
  more.addEventListener("click", addStep);
  addStep();
  section.append(heading, list, more);
  return section;
}

function buildProblemList(viewer, elements, onShow) {
  const panel = elements.problems;
  const heading = document.createElement("h2");
  heading.textContent = "problems";
  panel.append(heading);
  const failing = viewer.data.problems.lists.filter((problem) => problem.windows.length > 0);
  for (const problem of failing) {
    panel.append(problemSection(viewer, problem, onShow));
  }
  if (failing.length === 0) {
    const none = document.createElement("p");
    none.textContent = "no window fails a judgement";
    panel.append(none);
  }
  const total = viewer.data.problems.failing.reduce((sum, flag) => sum + flag, 0);
  elements.problemsToggle.textContent = `problems: ${total}`;
  const show = (on) => {
    panel.hidden = !on;
    elements.problemsToggle.setAttribute("aria-expanded", String(on));
  };
  show(failing.length > 0);
  elements.problemsToggle.addEventListener("click", () => show(panel.hidden));
}

// Keeps the page address on what the view was last sent to, so that the
// address can be passed on; the browser may refuse it for a local file.
function setAddress(address) {
  try {
    history.replaceState(null, "", `#${address}`);
  } catch {
    // The view is right all the same; only the address stays behind.
  }
}

// Shows what the address after "#" names: a window id or x,y.
function openAddress(viewer, elements, address) {
  let text = address;
  try {
    text = decodeURIComponent(address);
  } catch {
    // Not percent-encoded after all: taken as written.
  }
  if (text.trim() === "") {
    return;
  }
  const shown = viewer.search(text);
  elements.message.textContent = shown === null ? `no window "${text.trim()}"` : "";
}

function connect(viewer, elements) {
  const canvas = elements.canvas;
  canvas.addEventListener("pointerdown", (event) => viewer.onPointerDown(event));
  canvas.addEventListener("pointermove", (event) => viewer.onPointerMove(event));
  canvas.addEventListener("pointerup", (event) => viewer.onPointerUp(event));
  canvas.addEventListener("pointerleave", () => viewer.onPointerLeave());
  canvas.addEventListener("wheel", (event) => viewer.onWheel(event), { passive: false });
  elements.fit.addEventListener("click", () => {
    viewer.selected = -1;
    viewer.marker = null;
    viewer.fit();
  });
  elements.searchForm.addEventListener("submit", (event) => {
    event.preventDefault();
    const shown = viewer.search(elements.search.value);
    elements.message.textContent = shown !== null ? "" :
      `no window "${elements.search.value.trim()}"`;
    if (shown !== null) {
      setAddress(shown);
    }
  });
  window.addEventListener("hashchange", () => {
    openAddress(viewer, elements, location.hash.slice(1));
  });
  // Redrawn within the same frame: a cleared canvas must never reach the
  // screen, nor a screenshot taken then.
  new ResizeObserver(() => {
    if (viewer.resize()) {
      viewer.draw();
    }
  }).observe(canvas);
}

function showFailure(failure) {
  document.getElementById("status").textContent = `cannot show the data: ${failure.message}`;
  document.body.dataset.failed = "1";
}

// Everything up to the first picture runs before the page's load event: the
// data is unpacked at once and the tiles in view load while the document
// still loads, so that the picture is drawn by the time the load event ends.
function start() {
  const elements = {
    canvas: document.getElementById("view"),
    tooltip: document.getElementById("tooltip"),
    status: document.getElementById("status"),
    fit: document.getElementById("fit"),
    searchForm: document.getElementById("search-form"),
    search: document.getElementById("search"),
    message: document.getElementById("message"),
    problems: document.getElementById("problems"),
    problemsToggle: document.getElementById("problems-toggle"),
  };
  // The marks tell a benchmark where the time to the first picture goes.
  performance.mark("viewer-start");
  const raw = JSON.parse(document.getElementById("viewer-data").textContent);
  document.getElementById("title").textContent = raw.title + sealText(raw.generation);
  performance.mark("viewer-parsed");
  const data = unpackData(raw);
  performance.mark("viewer-unpacked");
  const viewer = new Viewer(data, elements);
  performance.mark("viewer-indexed");
  buildLayerList(viewer, document.getElementById("layer-list"));
  buildProblemList(viewer, elements, (item) => {
    viewer.showWindow(item);
    elements.message.textContent = "";
    setAddress(String(viewer.data.windows.id[item]));
  });
  connect(viewer, elements);
  viewer.resize();
  viewer.fit();
  // The address names where to open; else the window the page was written for.
  const start = raw.startWindow === null || raw.startWindow === undefined ? "" :
    String(raw.startWindow);
  openAddress(viewer, elements, location.hash.slice(1) || start);
  // The first picture comes when the tiles in view are decoded or at the
  // page's load event, whichever is first. A one-shot tool takes its
  // picture at the load event, which those tiles hold back until they are
  // loaded; drawing then decodes any that are not decoded yet on the spot.
  let drawn = false;
  const firstPicture = () => {
    if (drawn) {
      return;
    }
    drawn = true;
    performance.mark("viewer-tiles");
    viewer.draw();
    performance.mark("viewer-drawn");
    // For scripts and tests: the viewer itself, and a mark that it is drawn.
    window.pcbViewer = viewer;
    document.body.dataset.windowCount = String(viewer.data.windows.count);
    document.body.dataset.ready = "1";
    // The large lists once the first picture is on screen.
    setTimeout(() => {
      try {
        unpackDetails(data, raw);
        performance.mark("viewer-details");
        viewer.requestDraw();
        document.body.dataset.details = "1";
      } catch (failure) {
        showFailure(failure);
      }
    }, 0);
  };
  const firstPictureOrFailure = () => {
    try {
      firstPicture();
    } catch (failure) {
      showFailure(failure);
    }
  };
  window.addEventListener("load", firstPictureOrFailure, { once: true });
  viewer.loadVisibleTiles().then(firstPictureOrFailure);
}

try {
  start();
} catch (failure) {
  showFailure(failure);
}
