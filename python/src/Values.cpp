/*
 * Converts the library's values into Python objects for the getters of the view classes. Images,
 * and points that lie in scratch memory, become read-only NumPy arrays over the existing bytes;
 * the base of such an array is a capsule whose keeper holds the Origin and the pixels or the pin
 * until the array is gone. Points elsewhere, line positions, text and JSON are copied. Every
 * function here creates Python objects, so the caller must hold the GIL.
 */
#include "Values.h"

#include <cstring>
#include <memory>
#include <stdexcept>

#include "PathText.h"

namespace pcb::python {
namespace {

// What an image view keeps alive: the pixels and the reference.
struct ImageKeeper {
  Origin origin;
  cv::Mat image;
};

// Takes the depth without the channel count: a CV_8UC3 image has depth CV_8U, and its three
// channels go into the array's shape. A depth not listed, such as half floats, reaches Python as a
// RuntimeError.
py::dtype dtypeOfDepth(int depth) {
  switch (depth) {
    case CV_8U:
      return py::dtype::of<std::uint8_t>();
    case CV_8S:
      return py::dtype::of<std::int8_t>();
    case CV_16U:
      return py::dtype::of<std::uint16_t>();
    case CV_16S:
      return py::dtype::of<std::int16_t>();
    case CV_32S:
      return py::dtype::of<std::int32_t>();
    case CV_32F:
      return py::dtype::of<float>();
    case CV_64F:
      return py::dtype::of<double>();
    default:
      throw std::runtime_error("an image of an unknown pixel depth");
  }
}

// pybind11 marks an array over foreign memory as writable when its base is a capsule, so without
// this call Python could change the library's data.
void makeReadOnly(py::array& array) { array.attr("setflags")(py::arg("write") = false); }

}  // namespace

py::object imageView(const Origin& origin, const cv::Mat& image) {
  // Callers get an array and never None: an image without pixels becomes a uint8 array of shape
  // (0, 0), whatever its own pixel type.
  if (image.empty() || image.dims != 2) {
    py::array empty(py::dtype::of<std::uint8_t>(), std::vector<py::ssize_t>{0, 0});
    makeReadOnly(empty);
    return std::move(empty);
  }
  std::vector<py::ssize_t> shape{image.rows, image.cols};
  // Strides are in bytes, and step[0] includes any padding between rows, so a cut-out of a larger
  // image works too. A continuous 480 by 640 CV_8UC3 image gets shape (480, 640, 3) and strides
  // (1920, 3, 1); with one channel the last axis is left out.
  std::vector<py::ssize_t> strides{static_cast<py::ssize_t>(image.step[0]),
                                   static_cast<py::ssize_t>(image.elemSize())};
  if (image.channels() > 1) {
    shape.push_back(image.channels());
    strides.push_back(static_cast<py::ssize_t>(image.elemSize1()));
  }
  // Copying the cv::Mat copies its header, not its pixels. The unique_ptr owns the keeper until
  // the capsule exists, so a throw in between leaks nothing; release() must follow at once, or
  // both would delete it.
  auto keeper = std::make_unique<ImageKeeper>(ImageKeeper{origin, image});
  py::capsule base(keeper.get(), [](void* kept) { delete static_cast<ImageKeeper*>(kept); });
  keeper.release();
  // Passing `base` is what makes pybind11 wrap the memory; without a base it would copy the data.
  py::array view(dtypeOfDepth(image.depth()), shape, strides, image.data, base);
  makeReadOnly(view);
  return std::move(view);
}

namespace {

using Json = nlohmann::json;

// Unsigned numbers have their own case so that values above the int64 range, such as
// 18446744073709551615, survive. Strings are decoded as UTF-8 and raise on other bytes, unlike
// osText. Null becomes None.
py::object jsonScalar(const Json& value) {
  switch (value.type()) {
    case Json::value_t::boolean:
      return py::cast(value.get<bool>());
    case Json::value_t::number_integer:
      return py::cast(value.get<std::int64_t>());
    case Json::value_t::number_unsigned:
      return py::cast(value.get<std::uint64_t>());
    case Json::value_t::number_float:
      return py::cast(value.get<double>());
    case Json::value_t::string:
      return py::cast(value.get_ref<const std::string&>());
    default:
      return py::none();
  }
}

// A JSON array or object being copied: its Python copy and the next member.
struct JsonCopy {
  // Points into the caller's document, which must not change while the copy runs.
  const Json* source;
  py::object copy;
  Json::const_iterator next;
};

py::object emptyCopy(const Json& value) {
  if (value.is_array()) return py::list();
  return py::dict();
}

}  // namespace

// The library reads documents nested a million levels deep, far deeper than
// the C stack of a recursive copy goes, so the copy keeps its own stack: each
// container enters its parent empty and is filled when its turn comes.
py::object jsonValue(const Json& value) {
  if (!value.is_structured()) return jsonScalar(value);
  py::object root = emptyCopy(value);
  std::vector<JsonCopy> open{{&value, root, value.cbegin()}};
  while (!open.empty()) {
    JsonCopy& top = open.back();
    if (top.next == top.source->cend()) {
      open.pop_back();
      continue;
    }
    // For {"a": [1, 2]}, the root dict first gets an empty list under "a" and that list is pushed;
    // the next two turns append 1 and 2, then both containers are popped. The parent and the stack
    // hold the same Python list, so filling one fills the other.
    const Json& member = *top.next;
    py::object converted = member.is_structured() ? emptyCopy(member) : jsonScalar(member);
    if (top.source->is_array()) {
      py::reinterpret_borrow<py::list>(top.copy).append(converted);
    } else {
      py::reinterpret_borrow<py::dict>(top.copy)[py::str(top.next.key())] = converted;
    }
    // Advance before pushing: push_back may move the stack's storage and leave `top` dangling.
    // `member` lies in the document and stays valid.
    ++top.next;
    if (member.is_structured()) open.push_back({&member, std::move(converted), member.cbegin()});
  }
  return root;
}

namespace {

// What a view of scratch memory keeps alive: the reference it was read
// through, and the scratch chunk under it, pinned, so that the region cannot
// hand its bytes to a later set while the view lives.
struct OriginKeeper {
  Origin origin;
  // Null until pin() succeeds, so a keeper dropped earlier releases nothing. The pin is released
  // before `origin` is destroyed.
  void* pinned;
  ~OriginKeeper() {
    if (pinned != nullptr) scratchArena().release(pinned);
  }
};

bool inScratchRegion(const void* first, std::size_t bytes) {
  const char* begin = scratchArena().begin();
  const char* end = scratchArena().end();
  const char* p = static_cast<const char*>(first);
  // Compares with the space left instead of forming p + bytes, which could pass the end of the
  // address range.
  return begin != nullptr && p >= begin && p <= end && bytes <= static_cast<std::size_t>(end - p);
}

// Rows of two floats, `stride` bytes apart, starting at `first`.
py::array pointRows(const Origin& origin, const float* first, std::size_t count,
                    std::size_t stride) {
  // The last row ends after its two floats: 3 rows with stride 16 span 2 * 16 + 8 = 40 bytes, not
  // 48. Zero rows are handled apart because count - 1 would wrap.
  const std::size_t bytes = count == 0 ? 0 : (count - 1) * stride + 2 * sizeof(float);
  const std::vector<py::ssize_t> shape{static_cast<py::ssize_t>(count), 2};
  std::unique_ptr<OriginKeeper> keeper;
  // The keeper is allocated before the pin is taken, so a failed allocation cannot leave a pin
  // without an owner.
  if (count > 0 && inScratchRegion(first, bytes)) keeper.reset(new OriginKeeper{origin, nullptr});
  // A block whose chunk cannot be pinned any more (its owner freed it
  // meanwhile) is copied.
  if (keeper && scratchArena().pin(first)) {
    keeper->pinned = const_cast<float*>(first);
    py::capsule base(keeper.get(), [](void* kept) { delete static_cast<OriginKeeper*>(kept); });
    keeper.release();
    py::array view(py::dtype::of<float>(), shape,
                   {static_cast<py::ssize_t>(stride), static_cast<py::ssize_t>(sizeof(float))},
                   first, base);
    makeReadOnly(view);
    return view;
  }
  // Reached for zero rows, which give shape (0, 2), for memory outside the scratch region, and
  // when pinning fails. This array owns its data and stays writable.
  py::array_t<float> copy(shape);
  auto out = copy.mutable_unchecked<2>();
  for (std::size_t i = 0; i < count; ++i) {
    const char* row = reinterpret_cast<const char*>(first) + i * stride;
    std::memcpy(&out(i, 0), row, sizeof(float));
    std::memcpy(&out(i, 1), row + sizeof(float), sizeof(float));
  }
  return std::move(copy);
}

// Relies on x and y being adjacent floats in cv::Point2f.
const float* floatsOf(const cv::Point2f* point) { return &point->x; }

}  // namespace

py::array pointArray(const Origin& origin, const cv::Point2f* points, std::size_t count) {
  return pointRows(origin, floatsOf(points), count, sizeof(cv::Point2f));
}

py::array contourPositions(const Origin& origin, const ScratchVector<ContourPoint>& points) {
  // Avoids points[0] on an empty vector; with a count of zero the null pointer is never read.
  if (points.empty()) return pointRows(origin, nullptr, 0, sizeof(ContourPoint));
  return pointRows(origin, floatsOf(&points[0].pos), points.size(), sizeof(ContourPoint));
}

py::array contourTangents(const Origin& origin, const ScratchVector<ContourPoint>& points) {
  if (points.empty()) return pointRows(origin, nullptr, 0, sizeof(ContourPoint));
  // Starts at the first point's `dir` and steps by whole ContourPoints, skipping the other
  // members.
  return pointRows(origin, floatsOf(&points[0].dir), points.size(), sizeof(ContourPoint));
}

py::array linePositionArray(const ScratchVector<LinePosition>& positions) {
  py::list fields;
  fields.append(py::make_tuple("segment", py::dtype::of<std::int32_t>()));
  fields.append(py::make_tuple("t", py::dtype::of<float>()));
  py::array array(py::dtype::from_args(fields),
                  std::vector<py::ssize_t>{static_cast<py::ssize_t>(positions.size())});
  auto* out = static_cast<char*>(array.mutable_data());
  for (std::size_t i = 0; i < positions.size(); ++i) {
    // Records are packed to 8 bytes, segment then t, so record 2 has them at bytes 16 and 20.
    // Copying member by member keeps this independent of the layout of LinePosition.
    std::memcpy(out + 8 * i, &positions[i].segment, 4);
    std::memcpy(out + 8 * i + 4, &positions[i].t, 4);
  }
  return array;
}

py::object toPython(const Origin&, const std::string& text) { return osText(text); }

py::object toPython(const Origin& origin, const cv::Mat& image) { return imageView(origin, image); }

py::object toPython(const Origin&, const nlohmann::json& value) { return jsonValue(value); }

py::object toPython(const Origin&, ColorMode mode) {
  switch (mode) {
    case ColorMode::RED_GREEN:
      return py::str("RED_GREEN");
    case ColorMode::C3_GRAY_BIAS:
      return py::str("C3_GRAY_BIAS");
    case ColorMode::C1_GRAY_BIAS:
      return py::str("C1_GRAY_BIAS");
  }
  // Reached by a value that is none of the three enumerators, which is reported instead of
  // raising.
  return py::str("unknown");
}

py::object toPython(const Origin&, const LinePosition& position) {
  return py::make_tuple(position.segment, position.t);
}

py::object toPython(const Origin&, const WindowExtraEntry& entry) {
  return py::bytes(reinterpret_cast<const char*>(entry.bytes.data()), entry.bytes.size());
}

py::object toPython(const Origin&, const ScratchVector<LinePosition>& positions) {
  return linePositionArray(positions);
}

}  // namespace pcb::python
