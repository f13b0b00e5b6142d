# Makes the project it is included into a unity build (CMAKE_PROJECT_<name>_INCLUDE), leaving the
# other projects of the same build as they are: test.sh's host build of the APK's graph compiles
# the game in batches and SDL, FreeType and libpng as their own builds do.
set(CMAKE_UNITY_BUILD ON)
