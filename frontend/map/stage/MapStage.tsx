// The map stage: draws a map's records for one kind of viewer and turns
// pointer, touch and key input into camera moves and intents for the view.
import type Konva from 'konva';
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { Layer, Stage } from 'react-konva';
import { readMapDecorations, readSpellTemplateDecorations, dispatchMapClick, pluginRegistry, type PluginRegistry } from '../../plugins/registry';
import { useRegistryVersion } from '../../plugins/react';
import {
  DEFAULT_CONTAINER,
  INITIAL_CAMERA,
  centreOn,
  clientToScreen,
  fitCamera,
  wheelZoom,
  type Size,
} from '../geometry/camera';
import { effectiveMapSize, makeGrid, type Camera, type Grid } from '../geometry/grid';
import { noteMoves, emptyMoveClock, tokenDrawOrder, tokenPlacement, type MoveClock } from '../geometry/tokens';
import type { TemplateGeometry } from '../geometry/templates';
import type { ScreenPoint } from '../geometry/units';
import { zoneCentre } from '../geometry/zones';
import type { DmMarkerRecord, RemoteMeasurement, SpellTemplateRecord, TokenRecord, ZoneRecord } from '../model/records';
import type { StageCapabilities, StageIntent } from '../tools/intents';
import { INITIAL_TOOL_STATE, LONG_PRESS_MS, dragGhosts, longPressed, movingTemplate, step, type ToolContext, type ToolEvent, type ToolState } from '../tools/machine';
import { DOOR_TOOLS, isZoneTool, toolCursor, type ToolId } from '../tools/tools';
import { useImage } from './images';
import { BoxSelection, DoorPreview, LightPreview, SpawnPolygonPreview, TemplatePreview, WallPreview, ZonePreview } from './previews';
import {
  DefaultSpawn,
  DmMarkers,
  Doors,
  GridLines,
  Lights,
  MapBackground,
  Measurements,
  NamedSpawns,
  PluginNodes,
  Templates,
  Terrain,
  WallsBatch,
  WallsEach,
  Zones,
} from './shapes';
import { CachedGroup, type Bounds } from './CachedGroup';
import type { Role } from '../../protocol/records';
import { createStore, type ReadableStore, type Store } from '../../shared/store';
import { useSlice } from '../../ui/useSlice';
import { baselineDrawing } from './baseline';
import { DEFAULT_VIEW, type StageScene, type StageView } from './scene';
import { TokenView } from './TokenView';

/** What overlay canvases (fog, glow, zone effects, tremorsense) get to draw in the map's pan and zoom. */
export interface OverlayContext {
  camera: Store<Camera>;
  container: Size;
  mapSize: { width: number; height: number };
  grid: Grid;
  /** The canvas of a scene layer, for effects that sample it. */
  layerCanvas: (layer: 'map' | 'submerged') => HTMLCanvasElement | null;
  /** The feather slider's live value while it is open. */
  feather: { zoneId: number; value: number } | null;
}

/** The tokens a press may find: under fog of war, a player or the television only finds those it can see, and its own. */
function touchableTokens(scene: StageScene, role: Role, vision: StageVision | undefined): readonly TokenRecord[] {
  if (role === 'dm' || !vision || !scene.fogOfWar) return scene.tokens;
  const shown = scene.tokens.filter((t) => t.id === scene.playerTokenId || vision.labelShown(t.id));
  return shown.length === scene.tokens.length ? scene.tokens : shown;
}

/** What vision gives the stage (see useVision): overlays and per-token decisions. */
export interface StageVision {
  /** True when one of the viewer's truesight or blindsight senses reaches the token. */
  revealsInvisible: (tokenId: number) => boolean;
  /** False when fog of war hides a token's label plate. */
  labelShown: (tokenId: number) => boolean;
  /** Overlay canvases above the scene graph, without pointer input. */
  overlays: (context: OverlayContext) => ReactNode;
}

export interface MapStageProps {
  /** Who looks: what is drawn (hidden tokens, lights, markers, spawn points) follows the role. */
  role: Role;
  /** What the viewer may do: tools outside it act as panning, intents outside it are never reported. */
  capabilities: StageCapabilities;
  /** The map and its records, a slice of the view's session copy. */
  scene: ReadableStore<StageScene>;
  /** The view's tool, selections and placements; defaults for what is left out. */
  view?: Partial<StageView>;
  /** Every edit, selection and menu request, for the view's commands to turn into requests. */
  onIntent: (intent: StageIntent) => void;
  /** Fit the map into view once per map image. */
  fitToMap?: boolean;
  centerOnMapPoint?: { x: number; y: number } | null;
  vision?: StageVision;
  /** The page's plugin registry unless given. */
  registry?: PluginRegistry;
  /** For a view that moves the camera itself (a television following the table); null when the stage goes. */
  cameraControl?: (control: StageCameraControl | null) => void;
  /** The viewer moved the camera by hand (wheel, drag, pinch). */
  onCameraInput?: () => void;
}

/** The stage's camera as a view that steers it sees it. */
export interface StageCameraControl {
  get(): Camera;
  set(camera: Camera): void;
  /** The stage's measured size; null before it was measured. */
  container(): Size | null;
}


/** Bitmap pixel ratio for a zoom: the screen's, so a bitmap is blitted one to one; none when zoomed in far. */
function cacheRatioFor(zoom: number): number {
  const want = zoom * (typeof window === 'undefined' ? 1 : window.devicePixelRatio || 1);
  if (want > 4) return 0;
  return want;
}

/** The zoom once it has stopped changing for a moment, so bitmaps are redrawn once per gesture. */
function useSettledZoom(camera: Store<Camera>): number {
  const [settled, setSettled] = useState(() => camera.get().scale);
  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | undefined;
    const unsubscribe = camera.subscribe(() => {
      clearTimeout(timer);
      timer = setTimeout(() => setSettled(camera.get().scale), 150);
    });
    return () => {
      clearTimeout(timer);
      unsubscribe();
    };
  }, [camera]);
  return settled;
}

const identity = <T,>(value: T) => value;

export function MapStage(props: MapStageProps) {
  const { role, capabilities, fitToMap = false, centerOnMapPoint = null, registry = pluginRegistry, vision } = props;
  const scene = useSlice(props.scene, identity);
  const view: StageView = { ...DEFAULT_VIEW, ...props.view };
  const {
    mapUrl,
    tokens,
    gridColor,
    gridThickness,
    tokenNameFontSize,
    walls,
    doors,
    lights,
    zones,
    templates,
    terrain,
    spawnPoints,
    dmMarkers,
    spawnPoint,
    remoteMeasurements,
    fogOfWar,
    playerTokenId,
    currentCombatTokenId,
  } = scene;
  const { selectedTokenId, selectedTemplateId, selectedTerrainId, placingToken, lightSpread } = view;
  // A tool the viewer may not use acts as panning.
  const activeTool = capabilities.tools.has(view.tool) ? view.tool : 'pan';
  const isDm = role === 'dm';
  const baseline = baselineDrawing();
  const registryVersion = useRegistryVersion(registry);

  const container = useRef<HTMLDivElement>(null);
  const stageRef = useRef<Konva.Stage>(null);
  const mapLayer = useRef<Konva.Layer>(null);
  const submergedLayer = useRef<Konva.Layer | null>(null);
  const [size, setSize] = useState<Size | null>(null);
  const box = size ?? DEFAULT_CONTAINER;

  const [cameraStore] = useState(() => createStore<Camera>(INITIAL_CAMERA));
  const [toolStore] = useState(() => createStore<ToolState>(INITIAL_TOOL_STATE));

  const { image: mapImage } = useImage(mapUrl);
  const mapSize = effectiveMapSize({
    naturalWidth: mapImage?.naturalWidth,
    naturalHeight: mapImage?.naturalHeight,
    mapWidth: scene.mapWidth ?? undefined,
    mapHeight: scene.mapHeight ?? undefined,
  });
  const grid = useMemo(() => makeGrid(mapSize, scene.gridSize), [mapSize.width, mapSize.height, scene.gridSize]); // eslint-disable-line react-hooks/exhaustive-deps

  // ---- camera: applied to the scene graph directly, so panning renders nothing in React
  const applyCamera = useCallback(
    (camera: Camera) => {
      cameraStore.set(camera);
      const stage = stageRef.current;
      if (!stage) return;
      // Whole device pixels, so layer bitmaps are copied one to one rather than resampled.
      const dpr = window.devicePixelRatio || 1;
      stage.position({ x: Math.round(camera.panX * dpr) / dpr, y: Math.round(camera.panY * dpr) / dpr });
      stage.scale({ x: camera.scale, y: camera.scale });
      stage.batchDraw();
    },
    [cameraStore],
  );
  useLayoutEffect(() => applyCamera(cameraStore.get()), [applyCamera, cameraStore]);

  useLayoutEffect(() => {
    const el = container.current;
    if (!el) return;
    const observer = new ResizeObserver(() => setSize({ width: el.clientWidth, height: el.clientHeight }));
    observer.observe(el);
    return () => observer.disconnect();
  }, []);

  const measured = useRef<Size | null>(null);
  useLayoutEffect(() => {
    measured.current = size;
  }, [size]);
  const { cameraControl } = props;
  useEffect(() => {
    if (!cameraControl) return;
    cameraControl({ get: () => cameraStore.get(), set: applyCamera, container: () => measured.current });
    return () => cameraControl(null);
  }, [cameraControl, applyCamera, cameraStore]);

  const fitted = useRef<string | null>(null);
  useEffect(() => {
    if (!fitToMap || !size || !mapUrl || !scene.mapWidth || !scene.mapHeight || fitted.current === mapUrl) return;
    fitted.current = mapUrl;
    applyCamera(fitCamera(size, scene.mapWidth, scene.mapHeight));
  }, [fitToMap, size, mapUrl, scene.mapWidth, scene.mapHeight, applyCamera]);

  useEffect(() => {
    if (!centerOnMapPoint || !size) return;
    applyCamera(centreOn(cameraStore.get(), size, centerOnMapPoint));
  }, [centerOnMapPoint, size, applyCamera, cameraStore]);

  // ---- input: handlers registered once; they read the latest inputs through a reference
  const latest = useRef({ scene, view, role, capabilities, onIntent: props.onIntent, onCameraInput: props.onCameraInput, grid, activeTool, registry, vision });
  useLayoutEffect(() => {
    latest.current = { scene, view, role, capabilities, onIntent: props.onIntent, onCameraInput: props.onCameraInput, grid, activeTool, registry, vision };
  });

  const dispatch = useCallback(
    (event: ToolEvent) => {
      const { scene: sc, view: v, role: r, capabilities: caps, onIntent, grid: g, activeTool: tool, registry: reg, vision: vis } = latest.current;
      const may = (type: StageIntent['type']) => caps.intents.has(type);
      const ctx: ToolContext = {
        tool,
        role: r,
        camera: cameraStore.get(),
        grid: g,
        // A token the fog hides cannot be touched: a press on it would give away that something is there.
        tokens: touchableTokens(sc, r, vis),
        walls: sc.walls,
        doors: sc.doors,
        lights: sc.lights,
        zones: sc.zones,
        templates: sc.templates,
        terrain: sc.terrain,
        spawnPoints: sc.spawnPoints,
        selectedTokenId: v.selectedTokenId,
        selectedTerrainId: v.selectedTerrainId,
        placingToken: v.placingToken,
        pendingTerrain: v.pendingTerrain,
        may,
        mapClick: (click) => dispatchMapClick(reg, click, r === 'dm' ? 'dm' : 'player'),
      };
      const out = step(toolStore.get(), event, ctx);
      toolStore.set(out.state);
      if (out.camera) {
        applyCamera(out.camera);
        latest.current.onCameraInput?.();
      }
      for (const intent of out.intents) {
        if (!may(intent.type)) continue;
        onIntent(intent.type === 'addLight' ? { ...intent, light: { ...intent.light, spreadAngle: v.lightSpread } } : intent);
      }
    },
    [applyCamera, cameraStore, toolStore],
  );

  const lastTool = useRef<ToolId>(activeTool);
  useEffect(() => {
    const previous = lastTool.current;
    lastTool.current = activeTool;
    if (previous !== activeTool) dispatch({ type: 'tool', previous });
  }, [activeTool, dispatch]);

  useEffect(() => {
    const el = container.current;
    if (!el) return;
    const at = (e: { clientX: number; clientY: number }): ScreenPoint => clientToScreen({ x: e.clientX, y: e.clientY }, el.getBoundingClientRect());
    const onDown = (e: MouseEvent) => dispatch({ type: 'press', button: e.button, at: at(e), shift: e.shiftKey });
    const onMove = (e: MouseEvent) => dispatch({ type: 'move', at: at(e), shift: e.shiftKey });
    const onUp = (e: MouseEvent) => dispatch({ type: 'release', button: e.button, at: at(e), shift: e.shiftKey });
    const onMenu = (e: MouseEvent) => {
      e.preventDefault();
      dispatch({ type: 'contextmenu', at: at(e), client: { x: e.clientX, y: e.clientY } });
    };
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Enter' || e.key === 'Escape') dispatch({ type: 'key', key: e.key });
    };
    const onWheel = (e: WheelEvent) => {
      e.preventDefault();
      applyCamera(wheelZoom(cameraStore.get(), at(e), e.deltaY));
      latest.current.onCameraInput?.();
    };
    const touches = (list: TouchList) => Array.from(list, (t) => at(t));
    // The machine decides whether the finger still rests when the timer runs out.
    let holdTimer: ReturnType<typeof setTimeout> | undefined;
    const onTouchStart = (e: TouchEvent) => {
      clearTimeout(holdTimer);
      const first = e.touches[0];
      dispatch({ type: 'touchstart', touches: touches(e.touches), ...(first && { client: { x: first.clientX, y: first.clientY } }) });
      if (e.touches.length === 1) holdTimer = setTimeout(() => dispatch({ type: 'hold' }), LONG_PRESS_MS);
    };
    const onTouchMove = (e: TouchEvent) => {
      e.preventDefault();
      dispatch({ type: 'touchmove', touches: touches(e.touches) });
    };
    const onTouchEnd = (e: TouchEvent) => {
      clearTimeout(holdTimer);
      // No clicks made up from a long press's lift.
      if (longPressed(toolStore.get())) e.preventDefault();
      const lifted = e.changedTouches[0];
      dispatch({ type: 'touchend', touches: touches(e.touches), lifted: lifted ? at(lifted) : at({ clientX: 0, clientY: 0 }) });
    };
    el.addEventListener('mousedown', onDown);
    el.addEventListener('contextmenu', onMenu);
    el.addEventListener('wheel', onWheel, { passive: false });
    el.addEventListener('touchstart', onTouchStart, { passive: true });
    el.addEventListener('touchmove', onTouchMove, { passive: false });
    el.addEventListener('touchend', onTouchEnd);
    el.addEventListener('touchcancel', onTouchEnd);
    window.addEventListener('mousemove', onMove);
    window.addEventListener('mouseup', onUp);
    window.addEventListener('keydown', onKey);
    dispatch({ type: 'mount' });
    return () => {
      clearTimeout(holdTimer);
      el.removeEventListener('mousedown', onDown);
      el.removeEventListener('contextmenu', onMenu);
      el.removeEventListener('wheel', onWheel);
      el.removeEventListener('touchstart', onTouchStart);
      el.removeEventListener('touchmove', onTouchMove);
      el.removeEventListener('touchend', onTouchEnd);
      el.removeEventListener('touchcancel', onTouchEnd);
      window.removeEventListener('mousemove', onMove);
      window.removeEventListener('mouseup', onUp);
      window.removeEventListener('keydown', onKey);
    };
  }, [dispatch, applyCamera, cameraStore, toolStore]);

  // ---- what each layer shows
  const zoom = useSettledZoom(cameraStore);
  const cacheRatio = baseline ? 0 : cacheRatioFor(zoom);
  const movingTemplateId = useSlice(toolStore, (s) => (s.drag?.kind === 'templateMove' ? s.drag.id : null));
  const feather = useSlice(toolStore, (s) => s.feather);
  const bounds = { x: 0, y: 0, width: mapSize.width, height: mapSize.height };
  const cached = (children: ReactNode) => (
    <CachedGroup ratio={cacheRatio} bounds={bounds}>
      {children}
    </CachedGroup>
  );

  const decorate = useCallback(
    (template: SpellTemplateRecord, geometry: TemplateGeometry) => readSpellTemplateDecorations(registry, template, geometry),
    // The registry's counter re-reads the decorators when plugins change.
    [registry, registryVersion], // eslint-disable-line react-hooks/exhaustive-deps
  );
  const decorations = useMemo(
    () =>
      readMapDecorations(registry, {
        tokens,
        gridSize: grid.size,
        offsetX: grid.offsetX,
        offsetY: grid.offsetY,
        mapWidth: mapSize.width,
        mapHeight: mapSize.height,
        isPlayer: !isDm,
        playerTokenId,
      }),
    [registry, registryVersion, tokens, grid, mapSize.width, mapSize.height, isDm, playerTokenId], // eslint-disable-line react-hooks/exhaustive-deps
  );

  const layer = (name: string, children: ReactNode, listening = baseline) => (
    <Layer key={name} name={name} listening={listening}>
      {children}
    </Layer>
  );
  const doorTool = activeTool in DOOR_TOOLS;
  const layerCanvas = useCallback(
    (which: 'map' | 'submerged') => (which === 'map' ? mapLayer.current : submergedLayer.current)?.getCanvas()._canvas ?? null,
    [],
  );
  const setSubmergedLayer = useCallback((node: Konva.Layer | null) => {
    submergedLayer.current = node;
  }, []);
  const openMarker = capabilities.intents.has('openMarker') ? (marker: DmMarkerRecord) => props.onIntent({ type: 'openMarker', marker }) : undefined;
  const overlayContext: OverlayContext = {
    camera: cameraStore,
    container: box,
    mapSize,
    grid,
    layerCanvas,
    feather,
  };

  return (
    <div style={{ position: 'relative', width: '100%', height: '100%', overflow: 'hidden' }}>
      <div
        ref={container}
        data-testid="map-stage"
        style={{ position: 'absolute', inset: 0, background: '#111827', cursor: toolCursor(activeTool, placingToken), touchAction: 'none', userSelect: 'none' }}
      >
        <Stage ref={stageRef} width={box.width} height={box.height}>
          <Layer ref={mapLayer} name="map" listening={baseline}>
            {cached(<MapBackground image={mapImage} width={mapSize.width} height={mapSize.height} />)}
          </Layer>
          {/* The DM always has a default spawn point: it lies on the ground with the grid rather than on a canvas of its own. */}
          {layer(
            'grid',
            <>
              {cached(<GridLines grid={grid} width={mapSize.width} height={mapSize.height} colour={gridColor} thickness={gridThickness} />)}
              {isDm && spawnPoint && <DefaultSpawn spawn={spawnPoint} grid={grid} />}
            </>,
          )}
          {!fogOfWar &&
            layer(
              'walls',
              <>
                {baseline ? <WallsEach walls={walls} /> : cached(<WallsBatch walls={walls} width={mapSize.width} height={mapSize.height} />)}
                {isDm && <WallPreview tool={toolStore} />}
              </>,
            )}
          {(doors.length > 0 || doorTool) && layer('doors', <><Doors doors={doors} />{doorTool && <DoorPreview tool={toolStore} />}</>)}
          {activeTool === 'move' && layer('selection', <BoxSelection tool={toolStore} />)}
          {(templates.length > 0 || (isDm && activeTool.startsWith('tpl-'))) &&
            layer(
              'templates',
              <>
                {cached(
                  <Templates
                    templates={isDm && movingTemplateId !== null ? templates.filter((t) => t.id !== movingTemplateId) : templates}
                    gridSize={grid.size}
                    selectedId={isDm ? selectedTemplateId : null}
                    decorate={decorate}
                  />,
                )}
                {isDm && movingTemplateId !== null && <MovingTemplate tool={toolStore} templates={templates} gridSize={grid.size} selectedId={selectedTemplateId} decorate={decorate} />}
                {isDm && <TemplatePreview tool={toolStore} gridSize={grid.size} />}
              </>,
            )}
          {isDm && layer('lights', <>{cached(<Lights lights={lights} tokens={tokens} grid={grid} />)}{activeTool === 'light' && <LightPreview tool={toolStore} spread={lightSpread} gridSize={grid.size} />}</>)}
          {isDm && (zones.length > 0 || isZoneTool(activeTool)) && layer('zones', <>{cached(<Zones zones={zones} />)}{isZoneTool(activeTool) && <ZonePreview tool={toolStore} gridSize={grid.size} />}</>)}
          {isDm && (spawnPoints.length > 0 || activeTool === 'spawn-named') &&
            layer('named-spawns', <><NamedSpawns spawns={spawnPoints} grid={grid} tool={toolStore} /><SpawnPolygonPreview tool={toolStore} /></>)}
          {terrain.length > 0 && layer('terrain', cached(<Terrain pieces={terrain} grid={grid} isDm={isDm} selectedId={selectedTerrainId} zoom={zoom} />))}
          <Tokens
            tokens={tokens}
            grid={grid}
            viewer={role}
            playerTokenId={playerTokenId}
            selectedTokenId={selectedTokenId}
            currentCombatTokenId={currentCombatTokenId}
            fontSize={tokenNameFontSize}
            tool={toolStore}
            cacheRatio={cacheRatio}
            bounds={bounds}
            listening={baseline}
            submergedLayer={setSubmergedLayer}
            revealsInvisible={vision?.revealsInvisible}
            labelShown={vision?.labelShown}
          />
          {decorations.length > 0 && layer('decorations', <PluginNodes nodes={decorations} />)}
          {dmMarkers.length > 0 && layer('markers', <DmMarkers markers={dmMarkers} grid={grid} onClick={openMarker} />, true)}
          <MeasurementsLayer tool={toolStore} remote={remoteMeasurements} gridSize={grid.size} listening={baseline} />
        </Stage>
        {vision && <OverlaySlot render={vision.overlays} context={overlayContext} />}
      </div>
      {feather && (
        <FeatherSlider
          feather={feather}
          zone={zones.find((z) => z.id === feather.zoneId)}
          camera={cameraStore}
          onChange={(value) => dispatch({ type: 'feather', value })}
        />
      )}
    </div>
  );
}

function OverlaySlot({ render, context }: { render: (context: OverlayContext) => ReactNode; context: OverlayContext }) {
  return <div style={{ position: 'absolute', inset: 0, pointerEvents: 'none' }}>{render(context)}</div>;
}

function MovingTemplate({
  tool,
  templates,
  ...rest
}: { tool: Store<ToolState>; templates: readonly SpellTemplateRecord[]; gridSize: number; selectedId: number | null; decorate: (t: SpellTemplateRecord, g: TemplateGeometry) => unknown[] }) {
  const moving = useSlice(tool, (s) => (s.drag?.kind === 'templateMove' ? s : null));
  const live = moving ? movingTemplate(moving) : null;
  const template = live && templates.find((t) => t.id === live.id);
  if (!live || !template) return null;
  return <Templates templates={[{ ...template, points: live.points }]} {...rest} />;
}

function MeasurementsLayer({ tool, remote, gridSize, listening }: { tool: Store<ToolState>; remote: readonly RemoteMeasurement[]; gridSize: number; listening: boolean }) {
  const own = useSlice(tool, (s) => s.measurement);
  if (!own && remote.length === 0) return null;
  return (
    <Layer name="measurements" listening={listening}>
      <Measurements own={own} remote={remote} gridSize={gridSize} />
    </Layer>
  );
}

// ---------------------------------------------------------------- tokens

interface TokensProps {
  tokens: readonly TokenRecord[];
  grid: Grid;
  viewer: Role;
  playerTokenId: number | null;
  selectedTokenId: number | null;
  currentCombatTokenId: number | null;
  fontSize: number;
  tool: Store<ToolState>;
  cacheRatio: number;
  bounds: Bounds;
  listening: boolean;
  submergedLayer: (node: Konva.Layer | null) => void;
  revealsInvisible?: (tokenId: number) => boolean;
  labelShown?: (tokenId: number) => boolean;
}

/** Layers 12 (submerged) and 13 (all others), in recent-move order. */
function Tokens(props: TokensProps) {
  const { tokens, grid, viewer, submergedLayer, listening } = props;
  const [order, setOrder] = useState<{ tokens: readonly TokenRecord[]; clock: MoveClock; tick: number }>(() => ({
    tokens,
    clock: noteMoves(emptyMoveClock(), tokens, 0),
    tick: 0,
  }));
  if (order.tokens !== tokens) {
    const tick = order.tick + 1_000_000;
    setOrder({ tokens, clock: noteMoves(order.clock, tokens, tick), tick });
  }
  const drag = useSlice(props.tool, (s) => (s.drag?.kind === 'tokens' || s.touchDrag?.kind === 'token' ? s : null));
  const ghosts = drag ? dragGhosts(drag, grid) : null;
  const selection = useSlice(props.tool, (s) => s.selection);

  const ordered = tokenDrawOrder(tokens, order.clock.moved);
  // Tokens that pulse or follow the pointer are drawn live above the bitmap of the others.
  const layers = { submerged: { still: [] as ReactNode[], live: [] as ReactNode[] }, main: { still: [] as ReactNode[], live: [] as ReactNode[] } };
  for (const t of ordered) {
    const placement = tokenPlacement(t, viewer, props.playerTokenId, props.revealsInvisible?.(t.id) ?? false);
    if (!placement) continue;
    const ghost = ghosts?.get(t.id);
    const animated = ghost !== undefined || t.id === props.currentCombatTokenId;
    const view = (
      <TokenView
        key={t.id}
        token={t}
        gridSize={grid.size}
        offsetX={grid.offsetX}
        offsetY={grid.offsetY}
        viewer={viewer}
        selected={t.id === props.selectedTokenId || selection.includes(t.id)}
        currentTurn={t.id === props.currentCombatTokenId}
        playerTokenId={props.playerTokenId}
        labelShown={props.labelShown?.(t.id) ?? true}
        opacity={placement.opacity}
        fontSize={props.fontSize}
        ghostX={ghost?.x}
        ghostY={ghost?.y}
        cacheRatio={props.cacheRatio}
      />
    );
    layers[placement.layer][animated ? 'live' : 'still'].push(view);
  }
  return (
    <>
      <Layer ref={submergedLayer} name="submerged-tokens" listening={listening}>
        <CachedGroup ratio={props.cacheRatio} bounds={props.bounds}>
          {layers.submerged.still}
        </CachedGroup>
        {layers.submerged.live}
      </Layer>
      <Layer name="tokens" listening={listening}>
        <CachedGroup ratio={props.cacheRatio} bounds={props.bounds}>
          {layers.main.still}
        </CachedGroup>
        {layers.main.live}
      </Layer>
    </>
  );
}

// ---------------------------------------------------------------- feather slider

function FeatherSlider({ feather, zone, camera, onChange }: { feather: { zoneId: number; value: number }; zone: ZoneRecord | undefined; camera: Store<Camera>; onChange: (value: number) => void }) {
  const cam = useSlice(camera, (c) => c);
  if (!zone) return null;
  const c = zoneCentre(zone);
  const x = c.x * cam.scale + cam.panX;
  const y = c.y * cam.scale + cam.panY;
  return (
    <div
      data-testid="feather-slider"
      style={{
        position: 'absolute',
        left: x,
        top: y,
        transform: 'translate(-50%, -115%)',
        background: 'rgba(15,23,42,0.92)',
        border: '1px solid rgba(148,163,184,0.4)',
        borderRadius: 6,
        padding: '6px 10px',
        color: '#e2e8f0',
        fontSize: 12,
        zIndex: 5,
        whiteSpace: 'nowrap',
      }}
    >
      <div style={{ marginBottom: 4 }}>{zone.zone_type === 'heavy-fog' ? 'Fog' : 'Water'} — edge feather</div>
      <input type="range" min={0} max={50} step={1} value={feather.value} onChange={(e) => onChange(Number(e.target.value))} />
      <span style={{ marginLeft: 6 }}>{feather.value === 0 ? 'auto' : feather.value}</span>
    </div>
  );
}
