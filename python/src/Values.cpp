#include "Values.h"

#include <cstring>
#include <memory>
#include <stdexcept>

namespace pcb::python {
namespace {

// What an image view keeps alive: the pixels and the reference.
struct ImageKeeper {
  Origin origin;
  cv::Mat image;
};

py::dtype dtypeOfDepth(int depth) {
  switch (depth) {
    case CV_8U: return py::dtype::of<std::uint8_t>();
    case CV_8S: return py::dtype::of<std::int8_t>();
    case CV_16U: return py::dtype::of<std::uint16_t>();
    case CV_16S: return py::dtype::of<std::int16_t>();
    case CV_32S: return py::dtype::of<std::int32_t>();
    case CV_32F: return py::dtype::of<float>();
    case CV_64F: return py::dtype::of<double>();
    default: throw std::runtime_error("an image of an unknown pixel depth");
  }
}

void makeReadOnly(py::array& array) { array.attr("setflags")(py::arg("write") = false); }

}  // namespace

py::object imageView(const Origin& origin, const cv::Mat& image) {
  if (image.empty() || image.dims != 2) {
    py::array empty(py::dtype::of<std::uint8_t>(), std::vector<py::ssize_t>{0, 0});
    makeReadOnly(empty);
    return std::move(empty);
  }
  std::vector<py::ssize_t> shape{image.rows, image.cols};
  std::vector<py::ssize_t> strides{static_cast<py::ssize_t>(image.step[0]),
                                   static_cast<py::ssize_t>(image.elemSize())};
  if (image.channels() > 1) {
    shape.push_back(image.channels());
    strides.push_back(static_cast<py::ssize_t>(image.elemSize1()));
  }
  auto keeper = std::make_unique<ImageKeeper>(ImageKeeper{origin, image});
  py::capsule base(keeper.get(), [](void* kept) { delete static_cast<ImageKeeper*>(kept); });
  keeper.release();
  py::array view(dtypeOfDepth(image.depth()), shape, strides, image.data, base);
  makeReadOnly(view);
  return std::move(view);
}

py::object jsonValue(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null: return py::none();
    case nlohmann::json::value_t::boolean: return py::cast(value.get<bool>());
    case nlohmann::json::value_t::number_integer: return py::cast(value.get<std::int64_t>());
    case nlohmann::json::value_t::number_unsigned: return py::cast(value.get<std::uint64_t>());
    case nlohmann::json::value_t::number_float: return py::cast(value.get<double>());
    case nlohmann::json::value_t::string: return py::cast(value.get_ref<const std::string&>());
    case nlohmann::json::value_t::array: {
      py::list items;
      for (const auto& item : value) items.append(jsonValue(item));
      return std::move(items);
    }
    case nlohmann::json::value_t::object: {
      py::dict members;
      for (const auto& [key, member] : value.items()) members[py::str(key)] = jsonValue(member);
      return std::move(members);
    }
    default: return py::none();
  }
}

py::array_t<float> pointArray(const cv::Point2f* points, std::size_t count) {
  py::array_t<float> array({static_cast<py::ssize_t>(count), py::ssize_t{2}});
  auto out = array.mutable_unchecked<2>();
  for (std::size_t i = 0; i < count; ++i) {
    out(i, 0) = points[i].x;
    out(i, 1) = points[i].y;
  }
  return array;
}

namespace {

template <class Member>
py::array_t<float> contourColumn(const ScratchVector<ContourPoint>& points, Member member) {
  py::array_t<float> array({static_cast<py::ssize_t>(points.size()), py::ssize_t{2}});
  auto out = array.mutable_unchecked<2>();
  for (std::size_t i = 0; i < points.size(); ++i) {
    const cv::Point2f& point = points[i].*member;
    out(i, 0) = point.x;
    out(i, 1) = point.y;
  }
  return array;
}

}  // namespace

py::array_t<float> contourPositions(const ScratchVector<ContourPoint>& points) {
  return contourColumn(points, &ContourPoint::pos);
}

py::array_t<float> contourTangents(const ScratchVector<ContourPoint>& points) {
  return contourColumn(points, &ContourPoint::dir);
}

py::array linePositionArray(const ScratchVector<LinePosition>& positions) {
  py::list fields;
  fields.append(py::make_tuple("segment", py::dtype::of<std::int32_t>()));
  fields.append(py::make_tuple("t", py::dtype::of<float>()));
  py::array array(py::dtype::from_args(fields),
                  std::vector<py::ssize_t>{static_cast<py::ssize_t>(positions.size())});
  auto* out = static_cast<char*>(array.mutable_data());
  for (std::size_t i = 0; i < positions.size(); ++i) {
    std::memcpy(out + 8 * i, &positions[i].segment, 4);
    std::memcpy(out + 8 * i + 4, &positions[i].t, 4);
  }
  return array;
}

py::object toPython(const Origin&, const std::string& text) { return py::str(text); }

py::object toPython(const Origin& origin, const cv::Mat& image) { return imageView(origin, image); }

py::object toPython(const Origin&, const nlohmann::json& value) { return jsonValue(value); }

py::object toPython(const Origin&, ColorMode mode) {
  switch (mode) {
    case ColorMode::RED_GREEN: return py::str("RED_GREEN");
    case ColorMode::C3_GRAY_BIAS: return py::str("C3_GRAY_BIAS");
    case ColorMode::C1_GRAY_BIAS: return py::str("C1_GRAY_BIAS");
  }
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
