# The web build: the engine and the game as they are, with the browser
# backend, compiled by emscripten into $(WEB_OUT). Run by `make web-build`.
WEB_OUT ?= build-web
EMXX ?= em++
# Debian's emscripten finds its JS modules (acorn and others) only here.
WEB_ENV := NODE_PATH=/usr/share/nodejs$(if $(NODE_PATH),:$(NODE_PATH))

# The layers and their sources, as the desktop build has them (src/layers.mk).
include src/layers.mk
WEB_LAYERS := platform assets engine game host web app_web
WEB_SRCS := $(foreach l,$(WEB_LAYERS),$($(l)_SOURCES))
WEB_OBJS := $(WEB_SRCS:%.cpp=$(WEB_OUT)/obj/%.o)
WEB_JSLIB := src/platform/web/library_velkaro.js
# The packed files: what the game reads at start-up. The first screen's
# background is beside them, fetched by the page itself and drawn while the
# game downloads; the other pictures are in velkaro.art and the level data in
# content/levels.toml, fetched once the first frame is painted (pack_art.py,
# stage.sh).
WEB_FIRST_ART := bg_splash
WEB_ART := $(shell find assets/sprites -type f -name '*.svg' 2>/dev/null)
WEB_PACKED := assets/manifest.toml assets/settings.toml content/rules.toml content/screens.toml
WEB_STATIC := web/index.html web/manifest.webmanifest web/sw.js assets/manifest.toml assets/icon-192.png assets/icon-512.png \
              $(WEB_FIRST_ART:%=assets/sprites/%/0.svg) \
              assets/icon.svg $(wildcard assets/sounds/*.wav content/*.toml web/screenshots/*.png) src/platform/web/stage.sh $(WEB_SRCS) $(WEB_JSLIB)

# toml++ as the desktop build has it: compiled once in toml_impl.cpp when that is there.
# Integers go through std::to_chars/from_chars as on the desktop (toml++ turns
# that off for emscripten by default, and falls back on string streams).
WEB_TOML := $(if $(wildcard src/platform/toml_impl.cpp),-DTOML_HEADER_ONLY=0 -DTOML_ENABLE_FORMATTERS=0,-DTOML_HEADER_ONLY=1) -DTOML_INT_CHARCONV=1
# toml++ is a header library for emscripten.
WEB_CXXFLAGS := -std=c++17 -O2 -fwasm-exceptions -Wall -Wextra -isystem $(WEB_OUT)/include \
                $(WEB_TOML) -DVELKARO_SOURCE_DIR='"/velkaro"' -MMD -MP
WEB_LDFLAGS := -O2 -fwasm-exceptions -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -sALLOW_MEMORY_GROWTH=1 \
               -sEXIT_RUNTIME=0 --js-library $(WEB_JSLIB) \
               --preload-file $(WEB_OUT)/pkg/velkaro@/velkaro

.PHONY: web-build web-clean

web-build: $(WEB_OUT)/sw.js

$(WEB_OUT)/include/.stamp:
	@mkdir -p $(WEB_OUT)/include
	@for h in toml++; do \
	  test -e /usr/include/$$h || { echo "web: /usr/include/$$h missing (tools/deps.sh core)" >&2; exit 1; }; \
	  ln -sfn /usr/include/$$h $(WEB_OUT)/include/$$h; done
	@touch $@

# Each layer's files see only what it and the layers it uses show: a folder
# of links a layer, as the desktop build makes them.
WEB_VIEWS := $(WEB_OUT)/layers/.stamp
$(WEB_VIEWS): src/layers.mk
	@rm -rf $(WEB_OUT)/layers && mkdir -p $(WEB_OUT)/layers
	@$(foreach l,$(WEB_LAYERS),$(foreach p,$($(l)_SHOWS),\
	  mkdir -p $(dir $(WEB_OUT)/layers/$(l)/$(p)) && ln -sfn $(CURDIR)/src/$(p) $(WEB_OUT)/layers/$(l)/$(p);))
	@touch $@
define web_layer_flags
$(patsubst %.cpp,$(WEB_OUT)/obj/%.o,$($(1)_SOURCES)): WEB_LAYER_INC := $(foreach u,$(1) $($(1)_USES),-I$(WEB_OUT)/layers/$(u))
endef
$(foreach l,$(WEB_LAYERS),$(eval $(call web_layer_flags,$(l))))

$(WEB_OUT)/obj/%.o: %.cpp $(WEB_OUT)/include/.stamp $(WEB_VIEWS)
	@mkdir -p $(dir $@)
	@echo "em++ $<"
	@$(WEB_ENV) $(EMXX) $(WEB_CXXFLAGS) $(WEB_LAYER_INC) -c $< -o $@

$(WEB_OUT)/pkg/.stamp: $(WEB_PACKED) src/platform/web/web.mk
	@rm -rf $(WEB_OUT)/pkg && mkdir -p $(WEB_OUT)/pkg/velkaro/assets $(WEB_OUT)/pkg/velkaro/content
	@cp assets/manifest.toml assets/settings.toml $(WEB_OUT)/pkg/velkaro/assets/
	@cp content/rules.toml content/screens.toml $(WEB_OUT)/pkg/velkaro/content/
	@touch $@

$(WEB_OUT)/velkaro.js: $(WEB_OBJS) $(WEB_JSLIB) $(WEB_OUT)/pkg/.stamp
	@echo "em++ -o $@"
	@$(WEB_ENV) $(EMXX) $(WEB_OBJS) $(WEB_LDFLAGS) -o $@

$(WEB_OUT)/velkaro.art: $(WEB_ART) src/platform/web/pack_art.py src/platform/web/web.mk
	@python3 src/platform/web/pack_art.py assets/sprites $@ $(WEB_FIRST_ART)

$(WEB_OUT)/sw.js: $(WEB_OUT)/velkaro.js $(WEB_OUT)/velkaro.art $(WEB_STATIC)
	@src/platform/web/stage.sh $(WEB_OUT) $(WEB_FIRST_ART)

web-clean:
	rm -rf $(WEB_OUT)

-include $(WEB_OBJS:.o=.d)
