# Stands in for OpenCV's own package config: records what it was asked for.
set(OPENCV_OWN_CONFIG_COMPONENTS ${OpenCV_FIND_COMPONENTS})
set(OpenCV_FOUND TRUE)
