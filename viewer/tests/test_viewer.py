"""The viewer page of a sample set in headless Chromium: what it holds, and
how it answers the pointer, the search box and the layer switches."""

from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

WINDOW_BOX = (90, 170, 90)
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
    page.driver.find_element(By.CSS_SELECTOR, "#layers summary").click()
    box = page.driver.find_element(By.CSS_SELECTOR, f"input[data-layer='{key}']")
    if box.is_selected() != on:
        box.click()
    page.driver.find_element(By.CSS_SELECTOR, "#layers summary").click()


def search(page, text):
    field = page.driver.find_element(By.ID, "search")
    field.clear()
    field.send_keys(text, Keys.ENTER)
    page.settle()


def test_the_page_holds_every_window_of_the_data_set(page, data_set):
    count = page.driver.find_element(By.TAG_NAME, "body").get_attribute("data-window-count")
    assert int(count) == data_set["windows"]
    assert page.script("return window.pcbViewer.data.drills.count") == data_set["drills"]


def test_hovering_a_window_shows_its_details(page):
    window = lone_window(page)
    assert window is not None
    x, y = page.to_screen(window["x"] + window["width"] / 2, window["y"] + window["height"] / 2)
    # To a place in the viewport, wherever an earlier test left the pointer.
    actions = ActionBuilder(page.driver)
    actions.pointer_action.move_to_location(round(x), round(y))
    actions.perform()
    tooltip = page.driver.find_element(By.ID, "tooltip")
    assert tooltip.is_displayed()
    text = tooltip.text
    assert text.startswith(f"window {window['id']}\n"), text
    assert f"roi {window['x']:g}, {window['y']:g}" in text, text
    for word in ("parts", "features", "lines", "points", "control points", "labels"):
        assert word in text, text
    assert "x " in page.driver.find_element(By.ID, "status").text


def test_searching_an_id_centres_the_view_on_that_window(page):
    window = lone_window(page)
    search(page, str(window["id"]))
    centre = page.view_centre()
    assert abs(centre["x"] - (window["x"] + window["width"] / 2)) < 0.5
    assert abs(centre["y"] - (window["y"] + window["height"] / 2)) < 0.5
    assert page.script("return window.pcbViewer.selected") == window["index"]
    assert page.script("return window.pcbViewer.scale") > page.script(
        "return window.pcbViewer.fitScale()")
    assert page.driver.find_element(By.ID, "message").text == ""


def test_searching_a_point_centres_there_and_an_unknown_id_says_so(page):
    search(page, "300.5, 200")
    centre = page.view_centre()
    assert abs(centre["x"] - 300.5) < 0.5 and abs(centre["y"] - 200) < 0.5
    search(page, "99999999")
    assert page.driver.find_element(By.ID, "message").text == 'no window "99999999"'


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
    page.driver.find_element(By.CSS_SELECTOR, "#layers summary").click()
    field = page.driver.find_element(By.ID, "label-filter")
    field.send_keys(str(line["label"] + 1000))
    others = page.screenshot()
    assert area_difference(shown, others, x, y, reach=1) > 60
    field.clear()
    field.send_keys(f"{line['label'] + 1000}, {line['label']}")
    assert area_difference(shown, page.screenshot(), x, y, reach=1) == 0
    field.send_keys(" x")
    assert "invalid" in field.get_attribute("class")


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
    page.driver.find_element(By.ID, "fit").click()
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
