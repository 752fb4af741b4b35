# Wyrmhold: `make run` starts the desktop application, `make test` runs every
# test suite. Each target first installs whatever is missing.
SHELL := /bin/bash
.DEFAULT_GOAL := run

SHELL_BUILD := shell/build
WYRMHOLD := $(SHELL_BUILD)/bin/wyrmhold
JOBS := $(shell nproc 2>/dev/null || echo 2)

.PHONY: deps web shell build run serve test test-shell bench clean

deps:
	@bash scripts/install-deps.sh

# The web client (embedded by the shell and served by the game server) and the game server bundle.
web: deps
	npm run build

shell: web
	cmake -S shell -B $(SHELL_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(SHELL_BUILD) -j $(JOBS)

build: shell

run: build
	@if [[ -z "$$DISPLAY" && -z "$$WAYLAND_DISPLAY" ]]; then \
	  echo "No display: 'make serve' runs the game server alone."; exit 1; fi
	$(WYRMHOLD)

serve: web
	VTT_DATA_DIR="$${VTT_DATA_DIR:-$(CURDIR)/data}" node scripts/serve.mjs

test-shell: shell
	cd shell && clang-format --dry-run -Werror $$(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'cmake/*.cpp')
	cd $(SHELL_BUILD) && ctest --output-on-failure -j $(JOBS)

test: build
	npm run typecheck
	npm run lint
	$(MAKE) --no-print-directory test-shell
	npm run test:unit
	npm run build:testbed -w frontend
	npm run test:e2e

bench: build
	node bench/startup.mjs
	node bench/seed-start.mjs
	node bench/relay.mjs
	node bench/import-latency.mjs
	node bench/bundle-size.mjs
	node bench/vision.mjs
	npm run build:testbed -w frontend
	node bench/vision-browser.mjs
	node bench/stage.mjs
	node bench/dm-console.mjs
	node bench/creature-form.mjs
	node bench/spectator.mjs
	node bench/player-console.mjs
	node bench/combat.mjs
	node bench/item-filter.mjs

clean:
	rm -rf $(SHELL_BUILD) frontend/dist backend/dist
