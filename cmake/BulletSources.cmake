# The one Bullet that every build from Bullet's sources compiles (the aarch64 cross build, the APK and
# CI's host build of the APK's graph): 3.24, the version the desktop build links as Debian's package.
# Its sources come as Debian's source package (CI) or as the upstream tag's archive (the APK), so they
# are pinned by what the build compiles rather than by an archive's bytes: a digest over the files the
# game's three Bullet libraries are built from, each file's SHA-256 and path in path order, the lines
# `sha256sum` prints, so that
#   cd src && { ls bt*All.cpp bt*Common.h; find LinearMath BulletCollision BulletDynamics -type f; } |
#     LC_ALL=C sort | xargs -d '\n' sha256sum | sha256sum
# prints the same digest.
set(GH_BULLET_VERSION 3.24)
set(GH_BULLET_SOURCES_SHA256 de5e87b5b3eec07261b57f3f970967a353a4f0f9f88ead8c6f34cf7f4483ce2c)

# Stops the configure unless DIR holds those sources, with one line saying how to get them.
function(gh_check_bullet_sources dir)
  if(NOT EXISTS ${dir}/src/btBulletDynamicsAll.cpp)
    message(FATAL_ERROR "Bullet's sources are not in ${dir}: run scripts/prepare.sh arm64 (or ./test.sh) first")
  endif()
  file(GLOB top RELATIVE ${dir}/src ${dir}/src/bt*All.cpp ${dir}/src/bt*Common.h)
  file(GLOB_RECURSE tree RELATIVE ${dir}/src ${dir}/src/LinearMath/* ${dir}/src/BulletCollision/*
       ${dir}/src/BulletDynamics/*)
  set(files ${top} ${tree})
  list(SORT files)
  set(listing "")
  foreach(file IN LISTS files)
    file(SHA256 ${dir}/src/${file} sum)
    string(APPEND listing "${sum}  ${file}\n")
  endforeach()
  string(SHA256 digest "${listing}")
  if(NOT digest STREQUAL GH_BULLET_SOURCES_SHA256)
    message(FATAL_ERROR "${dir} does not hold Bullet ${GH_BULLET_VERSION}'s sources (their digest is ${digest}, "
                        "not ${GH_BULLET_SOURCES_SHA256}): refusing to build from them")
  endif()
endfunction()
