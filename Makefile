# Pelorin: `make run` shows the docklet in the development dock host,
# `make test` runs every test. Both install what is missing first.
BUILD := build
CMAKE_CONFIGURED := $(BUILD)/CMakeCache.txt
# In CI (CI=true, as .ci/run sets it) every compiler warning fails the build.
WERROR := $(if $(filter true,$(CI)),ON,OFF)

.PHONY: all setup build test run dist bench clean format format-check screenshots

all: build

setup:
	@bash cmake/setup-deps.sh

$(CMAKE_CONFIGURED): | setup
	cmake --preset mingw-i686 -DPELORIN_WERROR=$(WERROR) >/dev/null

build: setup $(CMAKE_CONFIGURED)
	@grep -qx 'PELORIN_WERROR:BOOL=$(WERROR)' $(CMAKE_CONFIGURED) || cmake $(BUILD) -DPELORIN_WERROR=$(WERROR) >/dev/null
	cmake --build $(BUILD) -j 2

test: build
	cd $(BUILD) && ctest --output-on-failure -j 3

dist: build
	rm -rf dist && mkdir -p dist/Pelorin/icons
	cp $(BUILD)/bin/Docklets/Pelorin/Pelorin.dll dist/Pelorin/
	cp $(BUILD)/art/background.png $(BUILD)/art/menu.png dist/Pelorin/icons/
	cd dist && rm -f Pelorin.zip && zip -qr Pelorin.zip Pelorin
	@echo "dist/Pelorin/ and dist/Pelorin.zip are ready"

# SCALE=150 runs the demo at that display scale (a percentage; 100 unless given).
SCALE ?= 100
run: dist
	@PELORIN_SCALE=$(SCALE) bash cmake/run-demo.sh $(BUILD)

# The demo's snapshot without a display, and the screenshots README shows
# copied into docs/screenshots; with SCALE other than 100, the screenshots of
# that display scale, each named with the scale (settings-General-150.png).
SCREENSHOTS := about.png settings-General.png settings-Font.png settings-Connection-Files.png settings-imported.png \
	editor-Display.png editor-saved-sign-in.png editor-Advanced.png editor-Advanced-protected.png gateway-settings.png menu.png menu-groups.png menu-nested-groups.png connect-to.png connect-to-computer.png \
	review.png quiet-setup.png settings-Sign-ins.png editor-General.png found-sources.png import-report.png
SCALED_SCREENSHOTS := settings-General.png
screenshots: dist
	@env -u DISPLAY PELORIN_SCALE=$(SCALE) bash cmake/run-demo.sh $(BUILD)
	mkdir -p docs/screenshots
ifeq ($(SCALE),100)
	cd $(BUILD)/demo/snapshot && cp $(SCREENSHOTS) $(CURDIR)/docs/screenshots/
	@echo "docs/screenshots: $(SCREENSHOTS)"
else
	cd $(BUILD)/demo/snapshot && for shot in $(SCALED_SCREENSHOTS); do \
		cp $$shot $(CURDIR)/docs/screenshots/$${shot%.png}-$(SCALE).png; done
	@echo "docs/screenshots: $(SCALED_SCREENSHOTS:.png=-$(SCALE).png)"
endif

# Every part but the 10,000-account one; PARTS names the parts to run instead
# (settings settings10000 render clicks signing menu groups font soak).
bench: build
	$(BUILD)/wine-run $(BUILD)/bin/pelorin_bench.exe $(PARTS)

clean:
	rm -rf $(BUILD) dist

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

# Fails on any file that `make format` would change.
format-check:
	git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
