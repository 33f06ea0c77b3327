#pragma once

// How each kind of member of the data set reads in Python, and how its type
// reads in the stubs. Scalars, texts, points and boxes are copied; images and
// masks are read-only numpy views on the library's pixels; point lists are
// float32 arrays of shape (n, 2); records become views of their own.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <array>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <opencv2/core.hpp>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Anchor.h"
#include "geometry/ContourLine.h"
#include "geometry/WindowGeometry.h"
#include "settings/Param.h"
#include "settings/Stage2Result.h"

namespace pcb::python {

namespace py = pybind11;

// A read-only array over the pixels of `image`. The array keeps the pixels
// (shared with the library's matrix) and the anchor alive, so it stays
// readable after the reference and even the data set are gone.
py::object imageView(const Origin& origin, const cv::Mat& image);

py::object jsonValue(const nlohmann::json& value);

// float32 (n, 2) arrays of point lists. A list in the scratch arena's
// region is viewed in place (read-only, keeping the anchor alive): the view
// pins the region's chunk under it, which the region then never hands to
// another set, so the view stays valid and unchanged whatever later calls and
// the data set's end do. A list on the heap (a plain vector, the region full,
// or a sanitizer build) is copied.
// Where the points lie decides, whatever the type of the list.
py::array pointArray(const Origin& origin, const cv::Point2f* points, std::size_t count);
py::array contourPositions(const Origin& origin, const ScratchVector<ContourPoint>& points);
py::array contourTangents(const Origin& origin, const ScratchVector<ContourPoint>& points);
// A structured array with the fields `segment` (int32) and `t` (float32).
py::array linePositionArray(const ScratchVector<LinePosition>& positions);

py::object toPython(const Origin& origin, const std::string& text);
py::object toPython(const Origin& origin, const cv::Mat& image);
py::object toPython(const Origin& origin, const nlohmann::json& value);
py::object toPython(const Origin& origin, ColorMode mode);
py::object toPython(const Origin& origin, const LinePosition& position);
py::object toPython(const Origin& origin, const WindowExtraEntry& entry);
py::object toPython(const Origin& origin, const ScratchVector<LinePosition>& positions);

template <class T>
std::enable_if_t<std::is_arithmetic_v<T>, py::object> toPython(const Origin&, T value) {
  return py::cast(value);
}

// A record with members of its own: a view bound to its origin.
template <class T>
std::enable_if_t<std::is_class_v<T>, py::object> toPython(const Origin& origin, const T& record) {
  return py::cast(Node<T>(origin, &record));
}

// A field that is not set reads as None.
template <class T>
py::object toPython(const Origin& origin, const Param<T>& param) {
  return param.isSet ? toPython(origin, param.value) : py::none();
}

template <class A, class B>
py::object toPython(const Origin& origin, const std::pair<A, B>& pair) {
  return py::make_tuple(toPython(origin, pair.first), toPython(origin, pair.second));
}

template <class T>
py::object toPython(const Origin&, const cv::Point_<T>& point) {
  return py::make_tuple(point.x, point.y);
}

template <class T>
py::object toPython(const Origin&, const cv::Size_<T>& size) {
  return py::make_tuple(size.width, size.height);
}

template <class T>
py::object toPython(const Origin&, const cv::Rect_<T>& box) {
  return py::make_tuple(box.x, box.y, box.width, box.height);
}

template <class T, int N>
py::object toPython(const Origin&, const cv::Vec<T, N>& vector) {
  py::tuple values(N);
  for (int i = 0; i < N; ++i) values[i] = py::cast(vector[i]);
  return std::move(values);
}

// Bytes stored as read stay bytes.
template <std::size_t N>
py::object toPython(const Origin&, const std::array<std::uint8_t, N>& bytes) {
  return py::bytes(reinterpret_cast<const char*>(bytes.data()), N);
}

template <class T, std::size_t N>
py::object toPython(const Origin&, const std::array<T, N>& values) {
  py::tuple items(N);
  for (std::size_t i = 0; i < N; ++i) items[i] = py::cast(values[i]);
  return std::move(items);
}

template <class K, class V, class C, class A>
py::object toPython(const Origin& origin, const std::map<K, V, C, A>& map) {
  py::dict entries;
  for (const auto& [key, value] : map) entries[toPython(origin, key)] = toPython(origin, value);
  return std::move(entries);
}

// Lists of points and of numbers become arrays, lists of anything else Python
// lists of their converted elements.
template <class T, class A>
py::object toPython(const Origin& origin, const std::vector<T, A>& list) {
  if constexpr (std::is_same_v<T, cv::Point2f>) {
    return pointArray(origin, list.data(), list.size());
  } else if constexpr (std::is_same_v<T, cv::Point>) {
    py::array_t<std::int32_t> points({static_cast<py::ssize_t>(list.size()), py::ssize_t{2}});
    auto out = points.template mutable_unchecked<2>();
    for (std::size_t i = 0; i < list.size(); ++i) {
      out(i, 0) = list[i].x;
      out(i, 1) = list[i].y;
    }
    return std::move(points);
  } else if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
    py::array_t<T> values(static_cast<py::ssize_t>(list.size()));
    std::copy(list.begin(), list.end(), values.mutable_data());
    return std::move(values);
  } else {
    py::list items;
    for (const T& item : list) items.append(toPython(origin, item));
    return std::move(items);
  }
}

// The Python name of the view class of record T, once it is registered.
template <class T>
std::string recordTypeName() {
  return py::type::of<Node<T>>().attr("__qualname__").template cast<std::string>();
}

// The annotation of a member of type T in the stubs.
template <class T, class = void>
struct TypeText {
  static std::string text() { return recordTypeName<T>(); }
};
template <>
struct TypeText<bool> {
  static std::string text() { return "bool"; }
};
template <class T>
struct TypeText<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static std::string text() { return "int"; }
};
template <class T>
struct TypeText<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static std::string text() { return "float"; }
};
template <>
struct TypeText<std::string> {
  static std::string text() { return "str"; }
};
template <>
struct TypeText<cv::Mat> {
  static std::string text() { return "numpy.ndarray"; }
};
template <>
struct TypeText<nlohmann::json> {
  static std::string text() { return "typing.Any"; }
};
template <>
struct TypeText<ColorMode> {
  static std::string text() { return "str"; }
};
template <>
struct TypeText<LinePosition> {
  static std::string text() { return "tuple[int, float]"; }
};
template <>
struct TypeText<WindowExtraEntry> {
  static std::string text() { return "bytes"; }
};
template <class T>
struct TypeText<Param<T>> {
  static std::string text() { return TypeText<T>::text() + " | None"; }
};
template <class A, class B>
struct TypeText<std::pair<A, B>> {
  static std::string text() {
    return "tuple[" + TypeText<A>::text() + ", " + TypeText<B>::text() + "]";
  }
};
template <class T>
struct TypeText<cv::Point_<T>> {
  static std::string text() {
    return "tuple[" + TypeText<T>::text() + ", " + TypeText<T>::text() + "]";
  }
};
template <class T>
struct TypeText<cv::Size_<T>> {
  static std::string text() { return "tuple[int, int]"; }
};
template <class T>
struct TypeText<cv::Rect_<T>> {
  static std::string text() { return "tuple[float, float, float, float]"; }
};
template <class T, int N>
struct TypeText<cv::Vec<T, N>> {
  static std::string text() { return "tuple[" + TypeText<T>::text() + ", ...]"; }
};
template <std::size_t N>
struct TypeText<std::array<std::uint8_t, N>> {
  static std::string text() { return "bytes"; }
};
template <class T, std::size_t N>
struct TypeText<std::array<T, N>, std::enable_if_t<!std::is_same_v<T, std::uint8_t>>> {
  static std::string text() { return "tuple[" + TypeText<T>::text() + ", ...]"; }
};
template <class K, class V, class C, class A>
struct TypeText<std::map<K, V, C, A>> {
  static std::string text() {
    return "dict[" + TypeText<K>::text() + ", " + TypeText<V>::text() + "]";
  }
};
template <class T, class A>
struct TypeText<std::vector<T, A>> {
  static std::string text() {
    if constexpr (std::is_same_v<T, cv::Point2f> || std::is_same_v<T, cv::Point> ||
                  (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) ||
                  std::is_same_v<T, LinePosition>) {
      return "numpy.ndarray";
    } else {
      return "list[" + TypeText<T>::text() + "]";
    }
  }
};

}  // namespace pcb::python
