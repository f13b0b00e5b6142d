# cmake -DDIR=FOLDER -P cmake/CheckBulletSources.cmake: fails unless FOLDER holds the pinned Bullet's
# sources (test.sh holds the pin to refusing a changed copy).
include(${CMAKE_CURRENT_LIST_DIR}/BulletSources.cmake)
gh_check_bullet_sources(${DIR})
