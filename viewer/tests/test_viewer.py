"""The viewer page of a sample set in a headless browser: what it holds, and
how it answers the pointer, the search box, the layer switches, the problem
list and the page address."""

import base64
import os
import tempfile
import zlib

from PIL import Image

from conftest import one_shot_screenshot, open_page

ENTER = "\n"  # the driver types it as the Enter key

WINDOW_BOX = (90, 170, 90)
COPPER = (150, 100, 55)
DRILL = (255, 140, 0)


def colour_distance(a, b):
    return max(abs(x - y) for x, y in zip(a, b))


def nearest_colour(image, x, y, colour, reach=2):
    """The smallest distance from `colour` of the pixels around x, y."""
    return min(colour_distance(image.getpixel((round(x) + dx, round(y) + dy)), colour)
               for dx in range(-reach, reach + 1) for dy in range(-reach, reach + 1))


def area_difference(before, after, x, y, reach=3):
    """The largest change of one pixel around x, y between two screenshots."""
    return max(colour_distance(before.getpixel((round(x) + dx, round(y) + dy)),
                               after.getpixel((round(x) + dx, round(y) + dy)))
               for dx in range(-reach, reach + 1) for dy in range(-reach, reach + 1))


def lone_window(page):
    """The window nearest a point inside the first repeated unit that is the
    only one under its box's centre, with its id and box."""
    return page.script("""
        const v = window.pcbViewer;
        const w = v.data.windows;
        const aimX = v.data.panel.width * 0.3;
        const aimY = v.data.panel.height * 0.3;
        let best = null;
        let bestDistance = Infinity;
        for (let i = 0; i < w.count; i += 1) {
          const [x, y, width, height] = w.roi.subarray(i * 4, i * 4 + 4);
          const distance = Math.hypot(x + width / 2 - aimX, y + height / 2 - aimY);
          if (distance < bestDistance && v.windowAt(x + width / 2, y + height / 2) === i) {
            best = { index: i, id: w.id[i], x, y, width, height };
            bestDistance = distance;
          }
        }
        return best;""")


def set_layer(page, key, on):
    page.click("#layers summary")
    box = f"input[data-layer='{key}']"
    if page.script("return document.querySelector(arguments[0]).checked", box) != on:
        page.click(box)
    page.click("#layers summary")


def search(page, text):
    page.clear("#search")
    page.type("#search", text + ENTER)
    page.settle()


def test_the_page_holds_every_window_of_the_data_set(page, data_set):
    count = page.script("return document.body.dataset.windowCount")
    assert int(count) == data_set["windows"]
    assert page.script("return window.pcbViewer.data.drills.count") == data_set["drills"]


def test_the_heading_names_the_seal_of_the_set(page):
    assert page.text("#title").endswith(", unsealed"), page.text("#title")


def test_hovering_a_window_shows_its_details(page):
    window = lone_window(page)
    assert window is not None
    x, y = page.to_screen(window["x"] + window["width"] / 2, window["y"] + window["height"] / 2)
    # To a place in the viewport, wherever an earlier test left the pointer.
    page.move_pointer(x, y)
    assert page.shown("#tooltip")
    text = page.text("#tooltip")
    assert text.startswith(f"window {window['id']}\n"), text
    assert f"roi {window['x']:g}, {window['y']:g}" in text, text
    for word in ("parts", "features", "lines", "points", "control points", "labels"):
        assert word in text, text
    assert "x " in page.text("#status")


def test_searching_an_id_centres_the_view_on_that_window(page):
    window = lone_window(page)
    search(page, str(window["id"]))
    centre = page.view_centre()
    assert abs(centre["x"] - (window["x"] + window["width"] / 2)) < 0.5
    assert abs(centre["y"] - (window["y"] + window["height"] / 2)) < 0.5
    assert page.script("return window.pcbViewer.selected") == window["index"]
    assert page.script("return window.pcbViewer.scale") > page.script(
        "return window.pcbViewer.fitScale()")
    assert page.text("#message") == ""


def test_searching_a_point_centres_there_and_an_unknown_id_says_so(page):
    search(page, "300.5, 200")
    centre = page.view_centre()
    assert abs(centre["x"] - 300.5) < 0.5 and abs(centre["y"] - 200) < 0.5
    search(page, "99999999")
    assert page.text("#message") == 'no window "99999999"'


def test_hiding_the_drills_changes_the_pixels_of_a_drill(page):
    drill = page.script("""
        const d = window.pcbViewer.data.drills;
        for (let i = 0; i < d.count; i += 1) {
          if (d.radius[i] > 2) {
            return { x: d.centre[2 * i], y: d.centre[2 * i + 1], radius: d.radius[i] };
          }
        }
        return null;""")
    assert drill is not None
    page.script("window.pcbViewer.centreOn(arguments[0], arguments[1], 6);", drill["x"],
                drill["y"])
    x, y = page.to_screen(drill["x"] + drill["radius"], drill["y"])
    shown = page.screenshot()
    assert nearest_colour(shown, x, y, DRILL) < 40
    set_layer(page, "drills", False)
    hidden = page.screenshot()
    assert area_difference(shown, hidden, x, y) > 60
    assert nearest_colour(hidden, x, y, DRILL) > 40


def test_the_label_filter_shows_only_the_lines_of_the_labels_given(page):
    page.wait_for_details()
    window = lone_window(page)
    line = page.script("""
        const w = window.pcbViewer.data.windows;
        const first = w.lineStart[arguments[0]];
        const point = w.lines.start[first] + 3;
        return { label: w.label[first], x: w.lines.xy[2 * point], y: w.lines.xy[2 * point + 1] };
        """, window["index"])
    page.script("window.pcbViewer.centreOn(arguments[0], arguments[1], 6);", line["x"], line["y"])
    x, y = page.to_screen(line["x"], line["y"])
    shown = page.screenshot()
    page.click("#layers summary")
    page.type("#label-filter", str(line["label"] + 1000))
    others = page.screenshot()
    assert area_difference(shown, others, x, y, reach=1) > 60
    page.clear("#label-filter")
    page.type("#label-filter", f"{line['label'] + 1000}, {line['label']}")
    assert area_difference(shown, page.screenshot(), x, y, reach=1) == 0
    page.type("#label-filter", " x")
    assert page.script("return document.getElementById('label-filter').classList.contains("
                       "'invalid')")


def test_the_picture_is_not_blank_and_shows_a_window_outline_in_place(page):
    fitted = page.screenshot()
    colours = fitted.getcolors(maxcolors=1 << 20)
    assert colours is not None and len(colours) > 50
    window = lone_window(page)
    # The box's left edge on the middle of a screen pixel, where a one-pixel
    # line covers that pixel alone.
    page.script("""
        const v = window.pcbViewer;
        v.centreOn(arguments[0], arguments[1], 4);
        const left = v.panelToScreen(arguments[2], 0).x;
        v.originX += (left - (Math.floor(left) + 0.5)) / v.scale;
        v.requestDraw();""",
                window["x"] + window["width"] / 2, window["y"] + window["height"] / 2,
                window["x"])
    x, y = page.to_screen(window["x"], window["y"] + window["height"] / 2)
    shown = page.screenshot()
    assert nearest_colour(shown, x - 0.5, y, WINDOW_BOX, reach=0) < 20
    set_layer(page, "windows", False)
    assert nearest_colour(page.screenshot(), x - 0.5, y, WINDOW_BOX, reach=0) > 40


def test_the_wheel_zooms_at_the_pointer_and_fit_resets(page):
    fit_scale = page.script("return window.pcbViewer.scale")
    window = lone_window(page)
    x, y = (round(v) for v in page.to_screen(window["x"], window["y"]))
    left, top, _, _ = page.canvas_origin()
    anchor = page.script("return window.pcbViewer.screenToPanel(arguments[0], arguments[1]);",
                         x - left, y - top)
    page.script("""
        const canvas = document.getElementById('view');
        canvas.dispatchEvent(new WheelEvent('wheel', {
          clientX: arguments[0], clientY: arguments[1], deltaY: -400, bubbles: true,
          cancelable: true }));""", x, y)
    page.settle()
    assert page.script("return window.pcbViewer.scale") > 1.5 * fit_scale
    after = page.to_screen(anchor["x"], anchor["y"])
    assert abs(after[0] - x) < 0.01 and abs(after[1] - y) < 0.01
    page.click("#fit")
    page.settle()
    assert abs(page.script("return window.pcbViewer.scale") - fit_scale) < 1e-9


def test_the_grid_index_reports_every_box_that_meets_a_query_once(page):
    found = page.script("""
        const boxes = new Float32Array([
          10, 10, 5, 5,          // a small box
          0, 0, 100000, 100000,  // one far larger than the panel
          990, 990, 20, 20,      // over the panel's far corner
          NaN, 0, 5, 5,          // not a place at all
          400, 400, 300, 10,     // across several cells
        ]);
        // Many boxes make small cells; the five above come first.
        const all = new Float32Array(4 * 2000);
        all.set(boxes);
        for (let i = 5; i < 2000; i += 1) {
          all.set([(i * 37) % 1000, (i * 91) % 1000, 2, 2], i * 4);
        }
        const index = new GridIndex(all, 2000, 1000, 1000);
        const hits = (x0, y0, x1, y1) => {
          const out = [];
          index.query(x0, y0, x1, y1, (item) => out.push(item));
          return out;
        };
        return { large: index.large, cell: index.cell,
          queries: [hits(12, 12, 12, 12), hits(999, 999, 999, 999), hits(500, 405, 650, 405),
            hits(-50, -50, 2000, 2000)] };""")
    assert found["large"] == [1]
    assert found["cell"] < 100
    expected = [{0, 1}, {1, 2}, {1, 4}, {0, 1, 2, 4}]
    for hits, wanted in zip(found["queries"], expected):
        assert len(hits) == len(set(hits))
        assert wanted <= set(hits)
        assert 3 not in hits
    assert len(found["queries"][3]) == 1999


PROBLEM = (255, 40, 40)


def window_index(page, window_id):
    return page.script("return window.pcbViewer.windowOfId(arguments[0])", window_id)


def centred_on(page, x, y):
    centre = page.view_centre()
    return abs(centre["x"] - x) < 0.5 and abs(centre["y"] - y) < 0.5


def box_centre(window):
    x, y, width, height = window["box"]
    return x + width / 2, y + height / 2


def test_the_problem_list_names_the_windows_with_lines_on_no_copper(browser, damaged_set):
    page = open_page(browser, damaged_set["page"])
    assert page.shown("#problems")
    listed = page.script("""
        return Array.from(document.querySelectorAll(
          "#problems section[data-problem='offCopper'] .problem-list button"),
          (button) => Number(button.textContent));""")
    assert listed == damaged_set["failing"]
    heading = page.text("#problems section[data-problem='offCopper'] h3")
    assert heading == f"lines on no copper: {len(listed)} windows"
    assert page.text("#problems-toggle") == f"problems: {len(listed)}"
    page.click("#problems-toggle")
    assert not page.shown("#problems")
    page.click("#problems-toggle")
    assert page.shown("#problems")


def test_a_click_on_a_problem_centres_its_window_and_names_it_in_the_address(browser,
                                                                           damaged_set):
    page = open_page(browser, damaged_set["page"])
    chosen = damaged_set["failing"][len(damaged_set["failing"]) // 2]
    window = next(w for w in damaged_set["windows"] if w["id"] == chosen)
    index = window_index(page, chosen)
    page.click(f"#problems button[data-window='{index}']")
    page.settle()
    assert centred_on(page, *box_centre(window))
    assert page.script("return window.pcbViewer.selected") == index
    assert page.script("return location.hash") == f"#{chosen}"
    page.move_pointer(*page.to_screen(*box_centre(window)))
    assert "fails: lines on no copper" in page.text("#tooltip")


def test_a_sound_set_has_no_problems_to_show(page):
    assert not page.shown("#problems")
    assert page.text("#problems-toggle") == "problems: 0"
    assert "no window fails a judgement" in page.script(
        "return document.getElementById('problems').textContent")


def test_failing_windows_are_red_even_zoomed_out_as_far_as_the_page_goes(browser, damaged_set):
    page = open_page(browser, damaged_set["page"])
    page.script("window.pcbViewer.centreOn(arguments[0], arguments[1], 0);",
                page.script("return window.pcbViewer.data.panel.width") / 2,
                page.script("return window.pcbViewer.data.panel.height") / 2)
    failing = next(w for w in damaged_set["windows"] if w["id"] in damaged_set["failing"])
    sound = next(w for w in damaged_set["windows"] if w["id"] not in damaged_set["failing"])
    on_failing = page.to_screen(*box_centre(failing))
    on_sound = page.to_screen(*box_centre(sound))
    # Windows of a few pixels: as small as those of a large set at fit zoom.
    assert failing["box"][2] * page.script("return window.pcbViewer.scale") < 12
    shown = page.screenshot()
    assert nearest_colour(shown, *on_failing, PROBLEM, reach=0) < 30
    assert nearest_colour(shown, *on_sound, PROBLEM, reach=1) > 60
    set_layer(page, "problems", False)
    assert nearest_colour(page.screenshot(), *on_failing, PROBLEM, reach=0) > 60


def test_the_address_opens_the_page_on_a_window_or_a_point(browser, damaged_set):
    window = damaged_set["windows"][len(damaged_set["windows"]) // 3]
    page = open_page(browser, damaged_set["page"], str(window["id"]))
    assert page.script("return window.pcbViewer.selected") == window_index(page, window["id"])
    assert centred_on(page, *box_centre(window))
    page = open_page(browser, damaged_set["page"], "300.5,200")
    assert centred_on(page, 300.5, 200)
    assert page.text("#message") == ""
    page = open_page(browser, damaged_set["page"], "no-such-window")
    assert page.text("#message") == 'no window "no-such-window"'
    assert page.script("return window.pcbViewer.scale") == page.script(
        "return window.pcbViewer.fitScale()")


def test_a_changed_address_moves_the_view_and_a_search_changes_the_address(browser,
                                                                          damaged_set):
    page = open_page(browser, damaged_set["page"])
    window = damaged_set["windows"][-1]
    page.script("location.hash = arguments[0];", str(window["id"]))
    index = window_index(page, window["id"])
    page.wait_until(f"window.pcbViewer.selected === {index}", "the move to the address")
    assert centred_on(page, *box_centre(window))
    search(page, "120.5 , 80")
    assert page.script("return location.hash") == "#120.5,80"


def test_a_page_written_for_a_window_opens_on_it_unless_the_address_says_otherwise(
        browser, damaged_set):
    first = next(w for w in damaged_set["windows"] if w["id"] == damaged_set["failing"][0])
    page = open_page(browser, damaged_set["opened"])
    assert page.script("return window.pcbViewer.selected") == window_index(page, first["id"])
    assert centred_on(page, *box_centre(first))
    page = open_page(browser, damaged_set["opened"], "300.5,200")
    assert centred_on(page, 300.5, 200)


def test_hovering_where_windows_overlap_lists_every_window_there(browser, damaged_set):
    page = open_page(browser, damaged_set["page"])
    window = damaged_set["windows"][len(damaged_set["windows"]) // 2]
    x, y = box_centre(window)
    under = [w for w in damaged_set["windows"]
             if w["box"][0] <= x <= w["box"][0] + w["box"][2]
             and w["box"][1] <= y <= w["box"][1] + w["box"][3]]
    assert len(under) >= 2, "the set has no windows that overlap there"
    page.script("window.pcbViewer.centreOn(arguments[0], arguments[1], 3);", x, y)
    page.settle()
    page.move_pointer(*page.to_screen(x, y))
    text = page.text("#tooltip")
    listed = [int(line.split()[1]) for line in text.split("\n") if line.startswith("window ")]
    assert sorted(listed) == sorted(w["id"] for w in under), text
    # Smallest first: the window a click would mean leads.
    area = {w["id"]: w["box"][2] * w["box"][3] for w in under}
    assert area[listed[0]] == min(area.values())


def test_the_inflater_reads_every_kind_of_block_and_refuses_damaged_data(page):
    samples = [bytes(range(256)) * 40, b"abcabcabd" * 5000, b"", os.urandom(70000),
               bytes(70000) + b"tail"]
    cases = []
    for data in samples:
        for level in (0, 1, 9):
            for strategy in (zlib.Z_DEFAULT_STRATEGY, zlib.Z_FIXED, zlib.Z_HUFFMAN_ONLY,
                             zlib.Z_RLE):
                packer = zlib.compressobj(level, zlib.DEFLATED, 15, 9, strategy)
                cases.append((data, packer.compress(data) + packer.flush()))
    packed = [base64.b64encode(p).decode() for _, p in cases]
    digests = page.script("""
        return arguments[0].map((text) => {
          const bytes = new Uint8Array(inflate(bytesOfBase64(text)));
          let sum = 0;
          for (const b of bytes) sum = (sum * 31 + b) % 1000000007;
          return [bytes.length, sum];
        });""", packed)
    for (data, _), (length, digest) in zip(cases, digests):
        expected = 0
        for b in data:
            expected = (expected * 31 + b) % 1000000007
        assert (length, digest) == (len(data), expected)
    whole = zlib.compress(b"hello hello hello")
    damaged = [whole[:-1], whole[:4], whole[:-1] + bytes([whole[-1] ^ 1]), b"\x78\x9c\xff\xff\xff",
               b"not zlib at all"]
    errors = page.script("""
        return arguments[0].map((text) => {
          try {
            inflate(bytesOfBase64(text));
            return null;
          } catch (failure) {
            return failure.message;
          }
        });""", [base64.b64encode(d).decode() for d in damaged])
    assert all(error is not None and error.startswith("the packed data") for error in errors), \
        errors


def test_a_one_shot_screenshot_without_a_driver_shows_the_first_picture(page_path, work_dir):
    """A browser's own --screenshot waits for the load event alone."""
    profile = tempfile.mkdtemp(prefix="one-shot-", dir=work_dir)
    picture = os.path.join(work_dir, "one-shot.png")
    one_shot_screenshot(profile, "file://" + page_path, picture)
    with Image.open(picture) as image:
        pixels = list(image.convert("RGB").getdata())
    # The panel's copper and the window boxes, each on more than 1 % of the
    # picture; a page still loading shows neither.
    for colour in (COPPER, WINDOW_BOX):
        near = sum(1 for p in pixels if colour_distance(p, colour) < 30)
        assert near > len(pixels) / 100, f"{near} pixels of {colour}"
