// The map's elements as canvas shapes, one component per layer's content.
// Many similar strokes (grid lines, walls) are drawn as one path per style.
import type Konva from 'konva';
import { isValidElement, useEffect, useLayoutEffect, useRef, type ReactNode } from 'react';
import { Circle, Group, Image, Line, Rect, Shape, Text, Wedge } from 'react-konva';
import { doorMarks, ledgeTick, type Mark } from '../geometry/doors';
import type { Grid } from '../geometry/grid';
import { coneTriangle, measurementLabel, measurementLabelCentre, measurementLength, measurementShown, rulerTicks, MEASURE_BOX } from '../geometry/measure';
import { spawnAnchor, spawnOutline, terrainFrame, terrainHandles } from '../geometry/picking';
import { templateGeometry, type TemplateGeometry } from '../geometry/templates';
import { tokenFrame } from '../geometry/tokens';
import { isPolygonZone, zoneCentre, zoneRadius } from '../geometry/zones';
import { mapPx } from '../geometry/units';
import {
  DEFAULT_LIGHT_COLOUR,
  drawnDimRadius,
  isSecretTerrain,
  markerKind,
  type DefaultSpawnPoint,
  type DmMarkerRecord,
  type DoorRecord,
  type LightRecord,
  type Measurement,
  type NamedSpawnPoint,
  type RemoteMeasurement,
  type SpellTemplateRecord,
  type TerrainPiece,
  type TokenRecord,
  type WallRecord,
  type ZoneRecord,
  type ZoneType,
} from '../model/records';
import { draggedSpawn, type ToolState } from '../tools/machine';
import { useCacheInvalidation } from './CachedGroup';
import { useImage } from './images';
import type { Store } from '../../shared/store';
import { useSlice } from '../../ui/useSlice';

/** Plugin nodes: elements of the canvas binding, or ready-made scene-graph nodes. */
export function PluginNodes({ nodes }: { nodes: readonly unknown[] }) {
  return (
    <>
      {nodes.map((node, i) =>
        isValidElement(node) ? <Group key={i}>{node as ReactNode}</Group> : isKonvaNode(node) ? <NodeMount key={i} node={node} /> : null,
      )}
    </>
  );
}

function isKonvaNode(value: unknown): value is Konva.Node {
  return typeof value === 'object' && value !== null && typeof (value as Konva.Node).getLayer === 'function' && typeof (value as Konva.Node).draw === 'function';
}

function NodeMount({ node }: { node: Konva.Node }) {
  const group = useRef<Konva.Group>(null);
  useEffect(() => {
    const g = group.current;
    if (!g) return;
    g.add(node as Konva.Shape | Konva.Group);
    g.getLayer()?.batchDraw();
    return () => {
      node.remove();
    };
  }, [node]);
  return <Group ref={group} />;
}

// ---------------------------------------------------------------- map and grid

export function MapBackground({ image, width, height }: { image: HTMLImageElement | null; width: number; height: number }) {
  if (image) return <Image image={image} x={0} y={0} />;
  return <Rect x={0} y={0} width={width} height={height} fill="#1f2937" />;
}

export function GridLines({ grid, width, height, colour, thickness }: { grid: Grid; width: number; height: number; colour: string; thickness: number }) {
  return (
    <Shape
      width={width}
      height={height}
      perfectDrawEnabled={false}
      sceneFunc={(konvaCtx) => {
        const c = konvaCtx._context;
        c.beginPath();
        for (let x: number = grid.offsetX; x <= width; x += grid.size) {
          c.moveTo(x, 0);
          c.lineTo(x, height);
        }
        for (let y: number = grid.offsetY; y <= height; y += grid.size) {
          c.moveTo(0, y);
          c.lineTo(width, y);
        }
        c.strokeStyle = colour;
        c.lineWidth = thickness;
        c.stroke();
      }}
    />
  );
}

// ---------------------------------------------------------------- walls

const WALL_STROKE = 'rgba(255,110,30,0.92)';
const WALL_FILL = 'rgba(255,110,30,0.08)';
const LEDGE_STROKE = 'rgba(180,120,60,0.95)';

function traceClosedWall(c: CanvasRenderingContext2D, w: WallRecord) {
  const p = w.points;
  if (w.type === 'rect' && p.length >= 4) {
    c.moveTo(p[0]!, p[1]!);
    c.lineTo(p[2]!, p[1]!);
    c.lineTo(p[2]!, p[3]!);
    c.lineTo(p[0]!, p[3]!);
    c.closePath();
  } else if (w.type === 'polygon' && p.length >= 4) {
    c.moveTo(p[0]!, p[1]!);
    for (let i = 2; i + 1 < p.length; i += 2) c.lineTo(p[i]!, p[i + 1]!);
    c.closePath();
  } else if (w.type === 'circle' && p.length >= 3) {
    c.moveTo(p[0]! + p[2]!, p[1]!);
    c.arc(p[0]!, p[1]!, p[2]!, 0, Math.PI * 2);
  }
}

/** All walls in three paths: closed fills, outlines, ledges. */
export function WallsBatch({ walls, width, height }: { walls: readonly WallRecord[]; width: number; height: number }) {
  return (
    <Shape
      width={width}
      height={height}
      perfectDrawEnabled={false}
      sceneFunc={(konvaCtx) => {
        const c = konvaCtx._context;
        c.lineCap = 'round';
        c.lineJoin = 'round';
        c.beginPath();
        for (const w of walls) if (w.type !== 'line' && w.type !== 'ledge') traceClosedWall(c, w);
        c.fillStyle = WALL_FILL;
        c.fill();
        for (const w of walls) {
          if (w.type === 'line' && w.points.length >= 4) {
            c.moveTo(w.points[0]!, w.points[1]!);
            c.lineTo(w.points[2]!, w.points[3]!);
          }
        }
        c.strokeStyle = WALL_STROKE;
        c.lineWidth = 2.5;
        c.stroke();
        const ledges = walls.filter((w) => w.type === 'ledge' && w.points.length >= 4);
        if (ledges.length === 0) return;
        c.beginPath();
        for (const w of ledges) {
          c.moveTo(w.points[0]!, w.points[1]!);
          c.lineTo(w.points[2]!, w.points[3]!);
        }
        c.strokeStyle = LEDGE_STROKE;
        c.setLineDash([6, 3]);
        c.stroke();
        c.setLineDash([]);
        c.beginPath();
        for (const w of ledges) {
          const t = ledgeTick(w.points);
          if (!t) continue;
          c.moveTo(t[0], t[1]);
          c.lineTo(t[2], t[3]);
        }
        c.stroke();
        c.beginPath();
        for (const w of ledges) {
          const t = ledgeTick(w.points);
          if (!t) continue;
          c.moveTo(t[2] + 3, t[3]);
          c.arc(t[2], t[3], 3, 0, Math.PI * 2);
        }
        c.fillStyle = LEDGE_STROKE;
        c.fill();
      }}
    />
  );
}

/** One scene-graph shape per wall: the naive drawing, kept as the benchmark's baseline. */
export function WallsEach({ walls }: { walls: readonly WallRecord[] }) {
  return (
    <>
      {walls.map((w) => {
        const p = w.points;
        if ((w.type === 'line' || w.type === 'ledge') && p.length >= 4) {
          return <Line key={w.id} points={p.slice(0, 4)} stroke={w.type === 'ledge' ? LEDGE_STROKE : WALL_STROKE} strokeWidth={2.5} lineCap="round" dash={w.type === 'ledge' ? [6, 3] : undefined} />;
        }
        if (w.type === 'circle' && p.length >= 3) return <Circle key={w.id} x={p[0]} y={p[1]} radius={p[2]} stroke={WALL_STROKE} strokeWidth={2.5} fill={WALL_FILL} />;
        if (w.type === 'rect' && p.length >= 4) {
          return <Rect key={w.id} x={Math.min(p[0]!, p[2]!)} y={Math.min(p[1]!, p[3]!)} width={Math.abs(p[2]! - p[0]!)} height={Math.abs(p[3]! - p[1]!)} stroke={WALL_STROKE} strokeWidth={2.5} fill={WALL_FILL} />;
        }
        if (w.type === 'polygon' && p.length >= 4) return <Line key={w.id} points={p} closed stroke={WALL_STROKE} strokeWidth={2.5} fill={WALL_FILL} />;
        return null;
      })}
    </>
  );
}

// ---------------------------------------------------------------- doors

function MarkView({ mark }: { mark: Mark }) {
  if (mark.kind === 'dot') return <Circle x={mark.x} y={mark.y} radius={mark.radius} fill={mark.fill} perfectDrawEnabled={false} />;
  return <Line points={mark.points} stroke={mark.stroke} strokeWidth={mark.width} dash={mark.dash} lineCap={mark.roundCap ? 'round' : 'butt'} perfectDrawEnabled={false} />;
}

export function Doors({ doors }: { doors: readonly DoorRecord[] }) {
  return (
    <>
      {doors.map((d) => (
        <Group key={d.id}>
          {doorMarks(d).map((m, i) => (
            <MarkView key={i} mark={m} />
          ))}
        </Group>
      ))}
    </>
  );
}

// ---------------------------------------------------------------- templates

function TemplateShape({ geometry, fill, stroke, width, dash }: { geometry: TemplateGeometry; fill: string; stroke: string; width: number; dash: number[] }) {
  const style = { fill, stroke, strokeWidth: width, dash, perfectDrawEnabled: false };
  switch (geometry.kind) {
    case 'circle':
      return <Circle x={geometry.x} y={geometry.y} radius={geometry.radius} {...style} />;
    case 'rect':
      return <Rect x={geometry.x} y={geometry.y} width={geometry.width} height={geometry.height} {...style} />;
    case 'wedge':
      return <Wedge x={geometry.x} y={geometry.y} radius={geometry.radius} angle={geometry.angle} rotation={geometry.rotation} {...style} />;
    case 'line':
      return <Rect x={geometry.ax} y={geometry.ay} width={geometry.length} height={geometry.widthPx} offsetY={geometry.widthPx / 2} rotation={geometry.angleDeg} {...style} />;
  }
}

export function Templates({
  templates,
  gridSize,
  selectedId,
  decorate,
}: {
  templates: readonly SpellTemplateRecord[];
  gridSize: number;
  selectedId: number | null;
  decorate: (template: SpellTemplateRecord, geometry: TemplateGeometry) => unknown[];
}) {
  return (
    <>
      {templates.map((t) => {
        const record = t;
        const selected = t.id === selectedId;
        const g = templateGeometry(record, mapPx(gridSize), selected);
        if (!g) return null;
        return (
          <Group key={t.id}>
            <TemplateShape geometry={g} fill={g.fill} stroke={g.stroke} width={selected ? 2.5 : 1.5} dash={g.dash} />
            {record.label && <Text text={record.label} x={record.points[0]! + 6} y={record.points[1]! + 6} fill={g.stroke} fontStyle="bold" fontSize={11} />}
            <PluginNodes nodes={decorate(record, g)} />
          </Group>
        );
      })}
    </>
  );
}

export function TemplatePreviewShape({ geometry, rgb }: { geometry: TemplateGeometry; rgb: [number, number, number] }) {
  const [r, g, b] = rgb;
  return <TemplateShape geometry={geometry} fill={`rgba(${r},${g},${b},0.10)`} stroke={`rgba(${r},${g},${b},0.75)`} width={1.5} dash={[4, 3]} />;
}

// ---------------------------------------------------------------- lights

export function LightMark({ x, y, bright, dim, colour, direction, spread }: { x: number; y: number; bright: number; dim: number; colour: string; direction: number; spread: number }) {
  const directional = spread < 360;
  const area = (radius: number, fill: string, stroke: string, dash?: number[]) =>
    directional ? (
      <Wedge x={x} y={y} radius={radius} angle={spread} rotation={direction - spread / 2} fill={fill} stroke={stroke} strokeWidth={1.5} dash={dash} perfectDrawEnabled={false} />
    ) : (
      <Circle x={x} y={y} radius={radius} fill={fill} stroke={stroke} strokeWidth={1.5} dash={dash} perfectDrawEnabled={false} />
    );
  const rad = (direction * Math.PI) / 180;
  return (
    <Group>
      {area(dim, `${colour}0d`, `${colour}59`, [6, 4])}
      {area(bright, `${colour}21`, `${colour}bf`)}
      {directional && <Line points={[x, y, x + Math.cos(rad) * dim, y + Math.sin(rad) * dim]} stroke={`${colour}80`} strokeWidth={1.5} dash={[4, 3]} />}
      <Circle x={x} y={y} radius={4} fill={colour} />
    </Group>
  );
}

export function Lights({ lights, tokens, grid }: { lights: readonly LightRecord[]; tokens: readonly TokenRecord[]; grid: Grid }) {
  return (
    <>
      {lights.map((l) => (
        <LightMark key={l.id} x={l.x} y={l.y} bright={l.bright_radius} dim={drawnDimRadius(l)} colour={l.color} direction={l.direction} spread={l.spread_angle} />
      ))}
      {tokens
        .filter((t) => t.token_light_bright > 0 || t.token_light_dim > 0)
        .map((t) => {
          const f = tokenFrame(t.size, grid.size);
          const bright = (t.token_light_bright * grid.size) / 5;
          const dim = t.token_light_dim > 0 ? (t.token_light_dim * grid.size) / 5 : 2 * bright;
          return (
            <LightMark
              key={`token-${t.id}`}
              x={grid.offsetX + t.grid_col * grid.size + f.box / 2}
              y={grid.offsetY + t.grid_row * grid.size + f.box / 2}
              bright={bright}
              dim={dim}
              colour={t.token_light_color || DEFAULT_LIGHT_COLOUR}
              direction={0}
              spread={360}
            />
          );
        })}
    </>
  );
}

// ---------------------------------------------------------------- zones

export const ZONE_LOOK: Record<ZoneType, { fill: string; outline: string; dot: string }> = {
  darkness: { fill: 'rgba(88,28,135,0.30)', outline: 'rgba(147,51,234,0.75)', dot: 'rgba(167,139,250,0.9)' },
  'heavy-fog': { fill: 'rgba(100,116,139,0.28)', outline: 'rgba(148,163,184,0.80)', dot: 'rgba(203,213,225,0.9)' },
  water: { fill: 'rgba(14,116,144,0.18)', outline: 'rgba(6,182,212,0.75)', dot: 'rgba(103,232,249,0.9)' },
};

export function Zones({ zones }: { zones: readonly ZoneRecord[] }) {
  return (
    <>
      {zones.map((z) => {
        const look = ZONE_LOOK[z.zone_type];
        const c = zoneCentre(z);
        const style = { fill: look.fill, stroke: look.outline, strokeWidth: 2, dash: [6, 3], perfectDrawEnabled: false };
        return (
          <Group key={z.id}>
            {isPolygonZone(z) ? <Line points={z.poly_points} closed {...style} /> : <Circle x={z.x} y={z.y} radius={zoneRadius(z)} {...style} />}
            <Circle x={c.x} y={c.y} radius={5} fill={look.dot} />
          </Group>
        );
      })}
    </>
  );
}

// ---------------------------------------------------------------- spawn points

export function DefaultSpawn({ spawn, grid }: { spawn: DefaultSpawnPoint; grid: Grid }) {
  const x = grid.offsetX + spawn.col * grid.size;
  const y = grid.offsetY + spawn.row * grid.size;
  const r = spawn.radius && spawn.radius > 0 ? spawn.radius * grid.size : 0.45 * grid.size;
  return (
    <Group>
      <Circle x={x} y={y} radius={r} stroke="#22c55e" strokeWidth={2} dash={[6, 4]} />
      <Circle x={x} y={y} radius={r} fill="#22c55e" opacity={spawn.radius && spawn.radius > 0 ? 0.08 : 0.15} />
      <Circle x={x} y={y} radius={5} fill="#22c55e" />
      <Text text="⚑" x={x + 4} y={y - 0.45 * grid.size} fontSize={0.4 * grid.size} fill="#22c55e" />
    </Group>
  );
}

const SPAWN = '#06b6d4';

function SpawnLabel({ text, x, y, width, size }: { text: string; x: number; y: number; width: number; size: number }) {
  return <Text text={text} x={x - width / 2} y={y} width={width} align="center" fontSize={size} fill="#ffffff" stroke="#0e7490" strokeWidth={2.4} fillAfterStrokeEnabled />;
}

export function NamedSpawns({ spawns, grid, tool }: { spawns: readonly NamedSpawnPoint[]; grid: Grid; tool: Store<ToolState> }) {
  const drag = useSlice(tool, (s) => (s.drag?.kind === 'spawn' ? s : null));
  const dragged = drag ? draggedSpawn(drag) : null;
  const size = Math.max(11, 0.28 * grid.size);
  return (
    <>
      {spawns.map((s) => {
        const live = dragged?.id === s.id;
        const shifted = live ? { ...s, grid_col: s.grid_col + dragged.dCol, grid_row: s.grid_row + dragged.dRow, shape_points: s.shape_points.map((p) => ({ col: p.col + dragged.dCol, row: p.row + dragged.dRow })) } : s;
        const anchor = spawnAnchor(grid, shifted);
        const text = s.label || 'Spawn';
        if (shifted.shape_points.length >= 3) {
          const outline = spawnOutline(grid, shifted);
          const cx = outline.reduce((a, p) => a + p.x, 0) / outline.length;
          const cy = outline.reduce((a, p) => a + p.y, 0) / outline.length;
          return (
            <Group key={s.id} opacity={live ? 0.7 : 1}>
              <Line points={outline.flatMap((p) => [p.x, p.y])} closed stroke={SPAWN} strokeWidth={2} dash={[6, 4]} fill="rgba(6,182,212,0.5)" />
              <Circle x={anchor.x} y={anchor.y} radius={4} fill={SPAWN} />
              <SpawnLabel text={text} x={cx} y={cy - 0.2 * grid.size} width={2 * grid.size} size={size} />
            </Group>
          );
        }
        const r = s.radius > 0 ? s.radius * grid.size : 0.4 * grid.size;
        return (
          <Group key={s.id} opacity={live ? 0.7 : 1}>
            <Circle x={anchor.x} y={anchor.y} radius={r} stroke={SPAWN} strokeWidth={2} dash={[6, 4]} fill="rgba(6,182,212,0.5)" />
            <SpawnLabel text={text} x={anchor.x} y={anchor.y - r - 0.35 * grid.size} width={Math.max(1.2 * grid.size, 2 * r)} size={size} />
          </Group>
        );
      })}
    </>
  );
}

// ---------------------------------------------------------------- terrain

function TerrainImage({ piece, grid, isDm, selected, zoom }: { piece: TerrainPiece; grid: Grid; isDm: boolean; selected: boolean; zoom: number }) {
  const { image } = useImage(piece.lib_image_path ? `/uploads/${piece.lib_image_path}` : null);
  const invalidate = useCacheInvalidation();
  useLayoutEffect(() => invalidate(), [invalidate, image]);
  if (!image) return null;
  const secret = isSecretTerrain(piece);
  if (secret && !isDm) return null;
  const f = terrainFrame(grid, piece);
  const handles = terrainHandles(f);
  return (
    <Group x={f.x + f.width / 2} y={f.y + f.height / 2} offsetX={f.width / 2} offsetY={f.height / 2} rotation={f.rotation}>
      <Image image={image} width={f.width} height={f.height} opacity={isDm && secret ? 0.45 : 1} />
      {isDm && secret && <Rect width={f.width} height={f.height} stroke="#a78bfa" strokeWidth={1.5} dash={[6, 4]} fill="rgba(167,139,250,0.06)" />}
      {isDm && selected && (
        <>
          <Rect width={f.width} height={f.height} stroke="#06b6d4" strokeWidth={1.5} dash={[5, 3]} />
          <Line points={[f.width / 2, 0, handles[0]!.x, handles[0]!.y]} stroke="#06b6d4" strokeWidth={1.5 / zoom} />
          {handles.map((h) => (
            <Circle key={h.handle} x={h.x} y={h.y} radius={h.handle === 'rotate' || h.handle === 'corner' ? 6 : 5} fill={h.handle === 'rotate' ? '#22d3ee' : '#06b6d4'} stroke="#ffffff" strokeWidth={1.5} />
          ))}
        </>
      )}
    </Group>
  );
}

export function Terrain({ pieces, grid, isDm, selectedId, zoom }: { pieces: readonly TerrainPiece[]; grid: Grid; isDm: boolean; selectedId: number | null; zoom: number }) {
  return (
    <>
      {pieces.map((p) => (
        <TerrainImage key={p.id} piece={p} grid={grid} isDm={isDm} selected={p.id === selectedId} zoom={zoom} />
      ))}
    </>
  );
}

// ---------------------------------------------------------------- DM markers

export function DmMarkers({ markers, grid, onClick }: { markers: readonly DmMarkerRecord[]; grid: Grid; onClick?: (marker: DmMarkerRecord) => void }) {
  return (
    <>
      {markers.map((m) => {
        const x = grid.offsetX + (m.grid_col + 0.5) * grid.size;
        const y = grid.offsetY + (m.grid_row + 0.5) * grid.size;
        const handle = onClick ? () => onClick(m) : undefined;
        if (m.marker_type === 'text_label') {
          const text = m.label || m.note || '';
          const s = Math.max(11, 0.28 * grid.size);
          const w = Math.max(text.length * s * 0.6, 60) + 12;
          const h = s + 10;
          return (
            <Group key={m.id} x={x} y={y} onClick={handle} onTap={handle} name="dm-marker">
              <Rect x={-w / 2} y={-h / 2} width={w} height={h} fill="rgba(0,0,0,0.72)" stroke="#facc15" strokeWidth={1} cornerRadius={4} />
              <Text text={text} x={-w / 2} y={-h / 2} width={w} height={h} align="center" verticalAlign="middle" fontStyle="bold" fontSize={s} fill="#facc15" listening={false} />
            </Group>
          );
        }
        const kind = markerKind(m.marker_type);
        const r = Math.max(18, 0.38 * grid.size);
        const e = Math.max(14, 0.9 * r);
        return (
          <Group key={m.id} x={x} y={y} onClick={handle} onTap={handle} name="dm-marker">
            <Circle radius={r} fill={kind.colour} opacity={0.82} stroke="rgba(255,255,255,0.55)" strokeWidth={1.5} />
            <Text text={kind.emoji} x={-r} y={-e / 2} width={2 * r} align="center" fontSize={e} listening={false} />
            {m.note !== '' && <Circle x={0.6 * r} y={-0.6 * r} radius={4} fill="#ffffff" opacity={0.9} listening={false} />}
          </Group>
        );
      })}
    </>
  );
}

// ---------------------------------------------------------------- measurements

function LabelBox({ text, x, y, width, height, fontSize, colour, fill = 'rgba(0,0,0,0.7)' }: { text: string; x: number; y: number; width: number; height: number; fontSize: number; colour: string; fill?: string }) {
  return (
    <Group x={x - width / 2} y={y - height / 2}>
      <Rect width={width} height={height} fill={fill} cornerRadius={4} />
      <Text text={text} width={width} height={height} align="center" verticalAlign="middle" fontStyle="bold" fontSize={fontSize} fill={colour} />
    </Group>
  );
}

export function MeasurementView({ m, gridSize, tint }: { m: Measurement; gridSize: number; tint?: string }) {
  if (!measurementShown(m)) return null;
  const d = measurementLength(m);
  const label = measurementLabel(m, gridSize);
  const at = measurementLabelCentre(m);
  const box = MEASURE_BOX[m.type];
  if (m.type === 'ruler') {
    const colour = tint ?? 'rgba(255,220,50,0.9)';
    return (
      <Group>
        <Line points={[m.start.x, m.start.y, m.end.x, m.end.y]} stroke={colour} strokeWidth={2.5} />
        <Circle x={m.start.x} y={m.start.y} radius={5} fill={colour} />
        <Circle x={m.end.x} y={m.end.y} radius={5} fill={colour} />
        {rulerTicks(m, gridSize).map((t, i) => (
          <Line key={i} points={t} stroke={colour} strokeWidth={1.5} />
        ))}
        <LabelBox text={label} x={at.x} y={at.y} width={box.width} height={box.height} fontSize={13} colour={colour} />
      </Group>
    );
  }
  if (m.type === 'cone') {
    const colour = tint ?? 'rgba(255,140,0,0.9)';
    return (
      <Group>
        <Line points={coneTriangle(m)} closed stroke={colour} strokeWidth={2} fill={tint ? `${tint}38` : 'rgba(255,140,0,0.22)'} />
        <LabelBox text={label} x={at.x} y={at.y} width={box.width} height={box.height} fontSize={13} colour={colour} />
      </Group>
    );
  }
  const colour = tint ?? 'rgba(100,180,255,0.9)';
  return (
    <Group>
      <Circle x={m.start.x} y={m.start.y} radius={d} fill={tint ? `${tint}26` : 'rgba(100,180,255,0.15)'} stroke={colour} strokeWidth={2} />
      <Line points={[m.start.x, m.start.y, m.end.x, m.end.y]} stroke={colour} strokeWidth={1.5} dash={[6, 4]} />
      <Circle x={m.start.x} y={m.start.y} radius={4} fill={colour} />
      <LabelBox text={label} x={at.x} y={at.y} width={box.width} height={box.height} fontSize={13} colour={colour} />
    </Group>
  );
}

export function Measurements({ own, remote, gridSize }: { own: Measurement | null; remote: readonly RemoteMeasurement[]; gridSize: number }) {
  return (
    <>
      {remote.map((r) => (
        <MeasurementView key={`remote-${r.name}`} m={r.meas} gridSize={gridSize} tint={r.color} />
      ))}
      {own && <MeasurementView m={own} gridSize={gridSize} />}
    </>
  );
}

export { LabelBox };
