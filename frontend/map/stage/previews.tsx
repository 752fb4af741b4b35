// What a drag or a polygon in progress looks like, drawn in the layer of the
// element it makes. These read the tool state and nothing else re-renders.
import { Circle, Group, Line, Rect, Text, Wedge } from 'react-konva';
import { ledgeTick } from '../geometry/doors';
import { feetOf, lightPreviewText, templatePreviewLabel } from '../geometry/measure';
import type { Pt } from '../geometry/picking';
import { templateGeometry, templateRgb } from '../geometry/templates';
import { mapPx } from '../geometry/units';
import { DEFAULT_TEMPLATE_COLOUR, type TemplateType, type ZoneType } from '../model/records';
import type { ToolState } from '../tools/machine';
import { TemplatePreviewShape } from './shapes';
import type { Store } from '../../shared/store';
import { useSlice } from '../../ui/useSlice';

const EDIT = 'rgba(255,210,50,0.95)';
const EDIT_FILL = 'rgba(255,210,50,0.06)';

const useDrag = (tool: Store<ToolState>) => useSlice(tool, (s) => s.drag);
const usePointer = (tool: Store<ToolState>) => useSlice(tool, (s) => s.pointer);

export function WallPreview({ tool }: { tool: Store<ToolState> }) {
  const drag = useDrag(tool);
  const pointer = usePointer(tool);
  const polygon = useSlice(tool, (s) => s.wallPolygon);
  return (
    <>
      {drag?.kind === 'wall' && pointer && <WallDragPreview type={drag.type} start={drag.start} end={pointer} />}
      {polygon.length > 0 && (
        <Group>
          <Line points={polygon.flatMap((p) => [p.x, p.y])} stroke={EDIT} strokeWidth={2} />
          {pointer && <Line points={[polygon.at(-1)!.x, polygon.at(-1)!.y, pointer.x, pointer.y]} stroke={EDIT} strokeWidth={2} dash={[6, 4]} />}
          {polygon.length >= 3 && <Line points={[polygon.at(-1)!.x, polygon.at(-1)!.y, polygon[0]!.x, polygon[0]!.y]} stroke="rgba(255,210,50,0.25)" strokeWidth={1} dash={[4, 4]} />}
          {polygon.map((p, i) => (
            <Circle key={i} x={p.x} y={p.y} radius={4} fill={EDIT} />
          ))}
        </Group>
      )}
    </>
  );
}

function WallDragPreview({ type, start, end }: { type: string; start: Pt; end: Pt }) {
  const d = Math.hypot(end.x - start.x, end.y - start.y);
  if (type === 'circle') {
    return (
      <Group>
        <Circle x={start.x} y={start.y} radius={Math.max(4, d)} stroke={EDIT} strokeWidth={2} dash={[8, 4]} fill={EDIT_FILL} />
        <Line points={[start.x, start.y, end.x, end.y]} stroke={EDIT} strokeWidth={1} dash={[4, 4]} />
        <Circle x={start.x} y={start.y} radius={4} fill={EDIT} />
      </Group>
    );
  }
  if (type === 'rect') {
    return <Rect x={Math.min(start.x, end.x)} y={Math.min(start.y, end.y)} width={Math.abs(end.x - start.x)} height={Math.abs(end.y - start.y)} stroke={EDIT} strokeWidth={2} dash={[8, 4]} fill={EDIT_FILL} />;
  }
  const points = [start.x, start.y, end.x, end.y];
  if (type === 'ledge') {
    const tick = ledgeTick(points);
    return (
      <Group>
        <Line points={points} stroke={EDIT} strokeWidth={2} dash={[6, 3]} />
        {tick && <Line points={tick} stroke={EDIT} strokeWidth={2} />}
      </Group>
    );
  }
  return <Line points={points} stroke={EDIT} strokeWidth={2} dash={[8, 4]} />;
}

export function DoorPreview({ tool }: { tool: Store<ToolState> }) {
  const drag = useDrag(tool);
  const pointer = usePointer(tool);
  if (drag?.kind !== 'door' || !pointer) return null;
  return <Line points={[drag.start.x, drag.start.y, pointer.x, pointer.y]} stroke={EDIT} strokeWidth={2} dash={[8, 4]} />;
}

export function BoxSelection({ tool }: { tool: Store<ToolState> }) {
  const drag = useDrag(tool);
  const pointer = usePointer(tool);
  if (drag?.kind !== 'box' || !pointer) return null;
  const width = Math.abs(pointer.x - drag.start.x);
  const height = Math.abs(pointer.y - drag.start.y);
  if (width === 0 && height === 0) return null;
  return (
    <Rect
      x={Math.min(drag.start.x, pointer.x)}
      y={Math.min(drag.start.y, pointer.y)}
      width={width}
      height={height}
      fill="rgba(96,165,250,0.10)"
      stroke="rgba(96,165,250,0.85)"
      strokeWidth={1.5}
      dash={[6, 4]}
    />
  );
}

function templatePoints(type: TemplateType, start: Pt, end: Pt): number[] {
  return type === 'circle' ? [start.x, start.y, Math.hypot(end.x - start.x, end.y - start.y)] : [start.x, start.y, end.x, end.y];
}

export function TemplatePreview({ tool, gridSize, colour = DEFAULT_TEMPLATE_COLOUR }: { tool: Store<ToolState>; gridSize: number; colour?: string }) {
  const drag = useDrag(tool);
  const pointer = usePointer(tool);
  if (drag?.kind !== 'template' || !pointer) return null;
  const points = templatePoints(drag.type, drag.start, pointer);
  const geometry = templateGeometry({ type: drag.type, points, color: colour }, mapPx(gridSize));
  if (!geometry) return null;
  const rgb = templateRgb(colour);
  const label = templatePreviewLabel(drag.type, points, gridSize);
  const outline = `rgba(${rgb[0]},${rgb[1]},${rgb[2]},0.75)`;
  return (
    <Group>
      <TemplatePreviewShape geometry={geometry} rgb={rgb} />
      {label && (
        <Group x={label.x - label.width / 2} y={label.y - label.height / 2}>
          <Rect width={label.width} height={label.height} fill="rgba(0,0,0,0.82)" stroke="rgba(255,255,255,0.18)" strokeWidth={1} cornerRadius={6} />
          <Text text={label.text} y={8} width={label.width} align="center" fontStyle="bold" fontSize={36} fill={outline} />
        </Group>
      )}
    </Group>
  );
}

export function LightPreview({ tool, spread, gridSize }: { tool: Store<ToolState>; spread: number; gridSize: number }) {
  const drag = useDrag(tool);
  const pointer = usePointer(tool);
  if (drag?.kind !== 'light' || !pointer) return null;
  const { x, y } = drag.start;
  const r = Math.hypot(pointer.x - x, pointer.y - y);
  const direction = (Math.atan2(pointer.y - y, pointer.x - x) * 180) / Math.PI;
  const area = (radius: number, fill: string, stroke: string, dash: number[]) =>
    spread < 360 ? (
      <Wedge x={x} y={y} radius={radius} angle={spread} rotation={direction - spread / 2} fill={fill} stroke={stroke} strokeWidth={1.5} dash={dash} />
    ) : (
      <Circle x={x} y={y} radius={radius} fill={fill} stroke={stroke} strokeWidth={1.5} dash={dash} />
    );
  const rad = (direction * Math.PI) / 180;
  const lx = x + Math.cos(rad) * (r + 6 + 48);
  const ly = y + Math.sin(rad) * (r + 6 + 11);
  return (
    <Group>
      {area(Math.max(4, 2 * r), 'rgba(251,191,36,0.04)', 'rgba(251,191,36,0.4)', [6, 4])}
      {area(Math.max(4, r), 'rgba(251,191,36,0.10)', 'rgba(251,191,36,0.8)', [4, 3])}
      <Circle x={x} y={y} radius={4} fill="#fbbf24" />
      {r > 4 && (
        <>
          <Line points={[x, y, x + Math.cos(rad) * r, y + Math.sin(rad) * r]} stroke="rgba(251,191,36,0.5)" strokeWidth={1.5} dash={[4, 3]} />
          <Group x={lx - 48} y={ly - 11}>
            <Rect width={96} height={22} fill="rgba(0,0,0,0.72)" cornerRadius={4} />
            <Text text={lightPreviewText(r, gridSize)} width={96} height={22} align="center" verticalAlign="middle" fill="#fbbf24" fontStyle="bold" fontSize={12} />
          </Group>
        </>
      )}
    </Group>
  );
}

const ZONE_PREVIEW: Record<ZoneType, { fill: string; outline: string; half: string; dot: string; text: string }> = {
  darkness: { fill: 'rgba(88,28,135,0.18)', outline: 'rgba(147,51,234,0.85)', half: 'rgba(147,51,234,0.425)', dot: 'rgba(167,139,250,0.9)', text: '#c084fc' },
  'heavy-fog': { fill: 'rgba(100,116,139,0.18)', outline: 'rgba(148,163,184,0.85)', half: 'rgba(148,163,184,0.425)', dot: 'rgba(203,213,225,0.9)', text: '#94a3b8' },
  water: { fill: 'rgba(14,116,144,0.18)', outline: 'rgba(6,182,212,0.85)', half: 'rgba(6,182,212,0.425)', dot: 'rgba(103,232,249,0.9)', text: '#22d3ee' },
};

export function ZonePreview({ tool, gridSize }: { tool: Store<ToolState>; gridSize: number }) {
  const drag = useDrag(tool);
  const pointer = usePointer(tool);
  const polygon = useSlice(tool, (s) => s.zonePolygon);
  return (
    <>
      {drag?.kind === 'zone' && pointer && <ZoneCirclePreview zoneType={drag.zoneType} start={drag.start} end={pointer} gridSize={gridSize} />}
      {polygon && polygon.points.length > 0 && (
        <Group>
          <Line points={[...polygon.points.flatMap((p) => [p.x, p.y]), ...(pointer ? [pointer.x, pointer.y] : [])]} stroke={ZONE_PREVIEW[polygon.zoneType].outline} strokeWidth={2} dash={[6, 3]} />
          {pointer && polygon.points.length >= 2 && (
            <Line points={[pointer.x, pointer.y, polygon.points[0]!.x, polygon.points[0]!.y]} stroke={ZONE_PREVIEW[polygon.zoneType].outline} strokeWidth={2} dash={[6, 3]} opacity={0.35} />
          )}
          {polygon.points.map((p, i) => (
            <Circle key={i} x={p.x} y={p.y} radius={i === 0 ? 6 : 4} fill={ZONE_PREVIEW[polygon.zoneType].dot} stroke={i === 0 ? '#ffffff' : undefined} strokeWidth={i === 0 ? 1.5 : 0} />
          ))}
        </Group>
      )}
    </>
  );
}

function ZoneCirclePreview({ zoneType, start, end, gridSize }: { zoneType: ZoneType; start: Pt; end: Pt; gridSize: number }) {
  const look = ZONE_PREVIEW[zoneType];
  const r = Math.hypot(end.x - start.x, end.y - start.y);
  const radius = Math.max(4, r);
  return (
    <Group>
      <Circle x={start.x} y={start.y} radius={radius} fill={look.fill} stroke={look.outline} strokeWidth={2} dash={[6, 3]} />
      <Line points={[start.x, start.y, end.x, end.y]} stroke={look.half} strokeWidth={1.5} dash={[6, 3]} />
      <Circle x={start.x} y={start.y} radius={4} fill={look.dot} />
      {r > 4 && (
        <Group x={start.x + radius + 8} y={start.y - 11}>
          <Rect width={82} height={22} fill="rgba(0,0,0,0.72)" cornerRadius={4} />
          <Text text={`r = ${feetOf(r, gridSize)} ft`} width={82} height={22} align="center" verticalAlign="middle" fill={look.text} fontStyle="bold" fontSize={12} />
        </Group>
      )}
    </Group>
  );
}

export function SpawnPolygonPreview({ tool }: { tool: Store<ToolState> }) {
  const points = useSlice(tool, (s) => s.spawnPolygon);
  const pointer = usePointer(tool);
  if (points.length === 0) return null;
  const flat = points.flatMap((p) => [p.x, p.y]);
  return (
    <Group>
      {points.length >= 3 && <Line points={flat} closed fill="rgba(6,182,212,0.5)" />}
      <Line points={[...flat, ...(pointer ? [pointer.x, pointer.y] : [])]} stroke="#06b6d4" strokeWidth={1.5} dash={[5, 4]} />
      {points.map((p, i) => (
        <Circle key={i} x={p.x} y={p.y} radius={3.5} fill="#06b6d4" />
      ))}
    </Group>
  );
}
