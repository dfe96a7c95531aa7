# SPDX-License-Identifier: MIT
# What the install scripts share; sourced, not run.

# cache_value BUILD_DIR NAME: the value of NAME in the build's CMake cache.
cache_value() {
  sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt"
}

# is_package_build BUILD_DIR: whether the build is what a Debian package
# holds: an optimised program for the prefix /usr.
is_package_build() {
  [ "$(cache_value "$1" CMAKE_INSTALL_PREFIX)" = /usr ] && [ "$(cache_value "$1" CMAKE_BUILD_TYPE)" = Release ]
}
