#!/bin/sh
# Makes the built-in project templates again: builds resources/tools/make-templates.cpp
# and runs it, which writes resources/templates/*.foliatemplate and resources/templates.qrc.
# The build folder is build/ at the root of the tree, or $FOLIANTER_BUILD_DIR.
set -eu
resources=$(cd "$(dirname "$0")/.." && pwd)
build=${FOLIANTER_BUILD_DIR:-$resources/../build}
cmake --build "$build" --target make-templates
"$build/resources/make-templates" "$resources"
