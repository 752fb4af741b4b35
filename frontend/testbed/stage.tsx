// Mounts the map stage with fixture records, the way a console would, for the
// browser tests, screenshots and the stage benchmark. Query parameters:
// viewer (dm | player | spectator), scene (basic | bench), tool, fog=1,
// baseline=1 (the benchmark's unoptimised drawing), font (name size), fit
// (1 fits the map into view, 0 keeps zoom 1; the DM fits by default).
import Konva from 'konva';
import { useCallback, useEffect, useState } from 'react';
import { createRoot } from 'react-dom/client';
import type { Measurement, TokenRecord } from '../map/model/records';
import { MapStage, ToolPalette, type StageCallbacks, type ToolId } from '../map/stage';
import { isToolId } from '../map/tools/tools';
import { basicScene, benchScene, type Scene } from './stage-scenes';

const params = new URLSearchParams(location.search);
const viewer = params.get('viewer') === 'player' ? 'player' : params.get('viewer') === 'spectator' ? 'spectator' : 'dm';
const scene: Scene = params.get('scene') === 'bench' ? benchScene() : basicScene();
const initialTool = params.get('tool');

interface Recorded {
  name: string;
  args: unknown[];
}

declare global {
  interface Window {
    __stageTestbed: {
      calls: Recorded[];
      ready: boolean;
      setTool: (tool: ToolId) => void;
      stage: () => Konva.Stage | undefined;
    };
  }
}

const calls: Recorded[] = [];
let setToolFromOutside: (tool: ToolId) => void = () => {};
window.__stageTestbed = { calls, ready: false, setTool: (t) => setToolFromOutside(t), stage: () => Konva.stages[0] };

/** A drawn map image: parchment with a few darker patches, so the grid has something to sit on. */
function paintMap(width: number, height: number): Promise<string> {
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const c = canvas.getContext('2d')!;
  const grad = c.createLinearGradient(0, 0, width, height);
  grad.addColorStop(0, '#6b5b3e');
  grad.addColorStop(1, '#4a3f2b');
  c.fillStyle = grad;
  c.fillRect(0, 0, width, height);
  c.fillStyle = 'rgba(30,60,40,0.35)';
  for (let i = 0; i < 12; i++) {
    c.beginPath();
    c.arc(((i * 397) % width) + 40, ((i * 263) % height) + 40, 60 + (i % 5) * 25, 0, Math.PI * 2);
    c.fill();
  }
  return new Promise((resolve) => canvas.toBlob((blob) => resolve(URL.createObjectURL(blob!))));
}

function Testbed() {
  const [mapUrl, setMapUrl] = useState<string | null>(null);
  const [tool, setTool] = useState<ToolId>(isToolId(initialTool) ? initialTool : 'pan');
  const [tokens, setTokens] = useState<TokenRecord[]>(scene.tokens);
  const [walls, setWalls] = useState(scene.walls);
  const [doors, setDoors] = useState(scene.doors);
  const [templates, setTemplates] = useState(scene.templates);
  const [selected, setSelected] = useState<number | null>(null);
  const [spread, setSpread] = useState(360);
  const [, setMeasure] = useState<Measurement | null>(null);

  useEffect(() => {
    setToolFromOutside = setTool;
    void paintMap(scene.mapWidth, scene.mapHeight).then(setMapUrl);
  }, []);
  useEffect(() => {
    if (mapUrl) requestAnimationFrame(() => (window.__stageTestbed.ready = true));
  }, [mapUrl]);

  const record = useCallback((name: string, ...args: unknown[]) => calls.push({ name, args }), []);
  const isDm = viewer === 'dm';
  const callbacks: Partial<StageCallbacks> =
    viewer === 'spectator'
      ? {}
      : {
          onTokenMove: (id, col, row) => {
            record('onTokenMove', id, col, row);
            setTokens((ts) => ts.map((t) => (t.id === id ? { ...t, grid_col: col, grid_row: row } : t)));
          },
          onTokenSelect: (id) => {
            record('onTokenSelect', id);
            setSelected(id);
          },
          onDoorToggle: (id) => {
            record('onDoorToggle', id);
            setDoors((ds) => ds.map((d) => (d.id === id ? { ...d, is_open: !d.is_open } : d)));
          },
          onMeasureChange: (m) => {
            record('onMeasureChange', m);
            setMeasure(m);
          },
          ...(isDm && {
            onWallAdd: (w) => {
              record('onWallAdd', w);
              setWalls((ws) => [...ws, { id: 1000 + ws.length, ...w }]);
            },
            onDoorAdd: (d) => {
              record('onDoorAdd', d);
              setDoors((ds) => [...ds, { id: 1000 + ds.length, points: d.points, style: d.style, is_open: false, open_dir: 1 }]);
            },
            onTemplatePlace: (t) => {
              record('onTemplatePlace', t);
              setTemplates((ts) => [...ts, { id: 1000 + ts.length, ...t, color: '#a855f7', label: '' }]);
            },
            onWallDelete: (id) => record('onWallDelete', id),
            onDoorDelete: (id) => record('onDoorDelete', id),
            onDoorFlip: (id) => record('onDoorFlip', id),
            onLightAdd: (l) => record('onLightAdd', l),
            onLightDelete: (id) => record('onLightDelete', id),
            onLightSelect: (l) => record('onLightSelect', l.id),
            onMagicalDarknessAdd: (z) => record('onMagicalDarknessAdd', z),
            onMagicalDarknessDelete: (id) => record('onMagicalDarknessDelete', id),
            onZoneFeatherChange: (id, v) => record('onZoneFeatherChange', id, v),
            onSetSpawnPoint: (c, r) => record('onSetSpawnPoint', c, r),
            onSpawnNamedAdd: (pts) => record('onSpawnNamedAdd', pts),
            onSpawnPointMove: (id, c, r) => record('onSpawnPointMove', id, c, r),
            onDmMarkerClick: (m) => record('onDmMarkerClick', m.id),
            onTemplateUpdate: (t) => record('onTemplateUpdate', t),
            onTemplateDelete: (id) => record('onTemplateDelete', id),
            onTemplateSelect: (id) => record('onTemplateSelect', id),
            onTokenContextMenu: (id, x, y) => record('onTokenContextMenu', id, x, y),
            onTerrainSelect: (id) => record('onTerrainSelect', id),
          }),
        };

  const fog = params.get('fog') === '1';
  return (
    <div style={{ position: 'fixed', inset: 0 }}>
      <MapStage
        {...callbacks}
        mapUrl={mapUrl}
        mapWidth={scene.mapWidth}
        mapHeight={scene.mapHeight}
        gridSize={scene.gridSize}
        tokens={viewer === 'dm' ? tokens : tokens.filter((t) => !t.is_hidden)}
        isPlayer={!isDm}
        isSpectator={viewer === 'spectator'}
        playerTokenId={viewer === 'player' ? 1 : null}
        selectedTokenId={selected}
        currentCombatTokenId={scene.currentTurn}
        tokenNameFontSize={Number(params.get('font') ?? 14)}
        walls={walls}
        doors={doors}
        lights={scene.lights}
        magicalDarkness={scene.zones}
        spellTemplates={templates}
        terrain={scene.terrain}
        spawnPoints={isDm ? scene.spawnPoints : undefined}
        dmMarkers={isDm ? scene.markers : undefined}
        spawnPoint={isDm ? scene.spawnPoint : null}
        fitToMap={params.get('fit') === '1' || (isDm && params.get('fit') !== '0')}
        fogOfWar={fog}
        activeTool={viewer === 'spectator' ? 'pan' : tool}
        activeLightSpread={spread}
        benchBaseline={params.get('baseline') === '1'}
      />
      {viewer !== 'spectator' && <ToolPalette activeTool={tool} onToolChange={setTool} console={isDm ? 'dm' : 'player'} lightSpread={spread} onLightSpreadChange={setSpread} />}
    </div>
  );
}

createRoot(document.getElementById('root')!).render(<Testbed />);
