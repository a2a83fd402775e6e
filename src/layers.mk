# Velkaro's layers, from the bottom up. For each: its sources, what it shows
# to the layers above it (paths under src/), and the layers below it that it
# uses. A layer's files are compiled seeing only what it and the layers it
# uses show, so an include that points up or sideways does not build.
# Read by CMakeLists.txt and by the web build (src/platform/web/web.mk).

# The words the game and a machine share: platform.h, and helpers any backend may use.
platform_SOURCES := src/platform/common/dir_storage.cpp src/platform/common/game_folder.cpp src/platform/common/house_ads.cpp
platform_SHOWS := platform/platform.h platform/common
platform_USES :=

# The manifest of pictures, fonts and sounds, which the backends and every layer above read.
assets_SOURCES := src/platform/assets.cpp src/platform/toml_impl.cpp
assets_SHOWS := platform/assets.h platform/toml_guard.h
assets_USES := platform

# Screens, elements, events, timers and the frame; knows nothing of Velkaro.
engine_SOURCES := src/engine/runtime.cpp src/engine/access.cpp
engine_SHOWS := engine
engine_USES := assets platform

# Velkaro itself.
game_SOURCES := src/game/game.cpp src/game/look.cpp src/game/settings.cpp src/game/content/loader.cpp src/game/content/rules.cpp src/game/content/checks.cpp \
  src/game/state/progress.cpp src/game/state/screens.cpp src/game/state/state_kinds.cpp \
  src/game/riddle/riddle_kinds.cpp src/game/riddle/hint_kinds.cpp \
  src/game/interlude/interlude_kinds.cpp src/game/menus/menus_kinds.cpp \
  src/game/social/social_kinds.cpp src/game/ads/ads_kinds.cpp
game_SHOWS := game
game_USES := engine assets platform

# The backends: each implements platform.h and knows nothing of the game.
headless_SOURCES := src/platform/headless/headless_platform.cpp
headless_SHOWS := platform/headless
headless_USES := assets platform

sdl_SOURCES := src/platform/sdl/canvas.cpp src/platform/sdl/desktop.cpp \
  src/platform/sdl/net.cpp src/platform/sdl/offscreen.cpp src/platform/sdl/raster.cpp src/platform/sdl/sound.cpp \
  src/platform/sdl/window_pixels.cpp
sdl_SHOWS := platform/sdl
sdl_USES := assets measure platform

web_SOURCES := src/platform/web/web_platform.cpp
web_SHOWS := platform/web
web_USES := assets platform

# Measuring text as the desktop lays it out (FreeType and HarfBuzz), and finding
# a font face's file (fontconfig) for it and for the desktop: the
# level checks and the headless runner's dump. Not in the web build.
measure_SOURCES := src/platform/measure/text_measure.cpp
measure_SHOWS := platform/measure
measure_USES := platform

# The host every loop runs the game in: start-up, frames, the progress
# writer's end, the house ads over the game and the input they take, pausing.
# It sees the game and the words of platform.h, no backend.
host_SOURCES := src/app/host.cpp
host_SHOWS := app/host.h
host_USES := game engine assets platform

# The glue that sees the game and the backends: the command line, the
# headless runner and its scripts, the level listing, the desktop loop.
app_SOURCES := src/app/headless_run.cpp src/app/level_dump.cpp src/app/script.cpp src/app/check_levels.cpp src/app/command_line.cpp
app_desktop_SOURCES := src/app/desktop_loop.cpp
app_SHOWS := app
app_USES := host game engine assets headless measure platform

# The browser's loop.
app_web_SOURCES := src/app/web_loop.cpp
app_web_SHOWS := app
app_web_USES := host game engine assets web platform
