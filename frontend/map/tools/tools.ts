// The tools of the map stage: ids, groups and the palette's contents, cursors
// and the keyboard shortcuts.

import type { Role } from '../../protocol/records';
import type { DoorStyle, MeasurementType, TemplateType, WallType, ZoneType } from '../model/records';

export const TOOL_IDS = [
  'pan',
  'move',
  'ruler',
  'cone',
  'circle',
  'wall-line',
  'wall-rect',
  'wall-circle',
  'wall-ledge',
  'wall-polygon',
  'wall-erase',
  'door-std',
  'door-heavy',
  'door-port',
  'door-erase',
  'light',
  'light-edit',
  'light-erase',
  'magical-darkness',
  'heavy-fog',
  'water-circle',
  'darkness-polygon',
  'fog-polygon',
  'water-polygon',
  'darkness-erase',
  'zone-feather',
  'spawn-point',
  'spawn-named',
  'tpl-cone',
  'tpl-circle',
  'tpl-line',
  'tpl-square',
  'tpl-edit',
  'tpl-erase',
] as const;
export type ToolId = (typeof TOOL_IDS)[number];

export function isToolId(value: unknown): value is ToolId {
  return (TOOL_IDS as readonly unknown[]).includes(value);
}

export const MEASURE_TOOLS: Readonly<Partial<Record<ToolId, MeasurementType>>> = { ruler: 'ruler', cone: 'cone', circle: 'circle' };
export const WALL_DRAG_TOOLS: Readonly<Partial<Record<ToolId, Exclude<WallType, 'polygon'>>>> = {
  'wall-line': 'line',
  'wall-rect': 'rect',
  'wall-circle': 'circle',
  'wall-ledge': 'ledge',
};
export const DOOR_TOOLS: Readonly<Partial<Record<ToolId, DoorStyle>>> = {
  'door-std': 'standard',
  'door-heavy': 'heavy',
  'door-port': 'portcullis',
};
export const ZONE_CIRCLE_TOOLS: Readonly<Partial<Record<ToolId, ZoneType>>> = {
  'magical-darkness': 'darkness',
  'heavy-fog': 'heavy-fog',
  'water-circle': 'water',
};
export const ZONE_POLYGON_TOOLS: Readonly<Partial<Record<ToolId, ZoneType>>> = {
  'darkness-polygon': 'darkness',
  'fog-polygon': 'heavy-fog',
  'water-polygon': 'water',
};
export const TEMPLATE_TOOLS: Readonly<Partial<Record<ToolId, TemplateType>>> = {
  'tpl-cone': 'cone',
  'tpl-circle': 'circle',
  'tpl-line': 'line',
  'tpl-square': 'square',
};

export const isWallTool = (t: ToolId) => t.startsWith('wall-');
export const isZoneTool = (t: ToolId) =>
  t in ZONE_CIRCLE_TOOLS || t in ZONE_POLYGON_TOOLS || t === 'darkness-erase' || t === 'zone-feather';
export const isTemplateTool = (t: ToolId) => t.startsWith('tpl-');
export const isMeasureTool = (t: ToolId) => t in MEASURE_TOOLS;

/** CSS cursor over the map. */
export function toolCursor(tool: ToolId, placingToken: boolean): string {
  if (placingToken) return 'crosshair';
  if (tool === 'pan') return 'grab';
  if (tool === 'move') return 'default';
  if (tool === 'wall-erase' || tool === 'light-erase' || tool === 'door-erase' || tool === 'darkness-erase') return 'not-allowed';
  if (tool === 'zone-feather') return 'pointer';
  if (isMeasureTool(tool) || isWallTool(tool) || tool in DOOR_TOOLS || tool === 'light') return 'crosshair';
  if (tool in ZONE_CIRCLE_TOOLS || tool in ZONE_POLYGON_TOOLS || tool === 'spawn-point' || tool === 'spawn-named') return 'crosshair';
  return 'default';
}

// ---------------------------------------------------------------- palette

export interface PaletteTool {
  id: ToolId;
  label: string;
  key: string;
  danger?: boolean;
}

export interface PaletteGroup {
  id: string;
  label: string;
  colour: string;
  tools: PaletteTool[];
}

export const MAIN_TOOLS: readonly PaletteTool[] = [
  { id: 'pan', label: 'Pan', key: '1' },
  { id: 'move', label: 'Move', key: '2' },
];

export const GROUP_COLOURS = {
  gold: '#c9a84c',
  orange: '#f97316',
  amber: '#f59e0b',
  yellow: '#facc15',
  cyan: '#22d3ee',
  purple: '#a855f7',
  green: '#22c55e',
} as const;

export const PALETTE_GROUPS: readonly PaletteGroup[] = [
  {
    id: 'measure',
    label: 'Measure',
    colour: GROUP_COLOURS.gold,
    tools: [
      { id: 'ruler', label: 'Ruler', key: '3' },
      { id: 'cone', label: 'Cone', key: '4' },
      { id: 'circle', label: 'Circle', key: '5' },
    ],
  },
  {
    id: 'walls',
    label: 'Walls',
    colour: GROUP_COLOURS.orange,
    tools: [
      { id: 'wall-line', label: 'Line', key: 'W' },
      { id: 'wall-rect', label: 'Rect', key: 'R' },
      { id: 'wall-polygon', label: 'Poly', key: 'P' },
      { id: 'wall-circle', label: 'Circle', key: 'O' },
      { id: 'wall-ledge', label: 'Ledge', key: 'T' },
      { id: 'wall-erase', label: 'Erase', key: 'E', danger: true },
    ],
  },
  {
    id: 'doors',
    label: 'Doors',
    colour: GROUP_COLOURS.amber,
    tools: [
      { id: 'door-std', label: 'Door', key: 'D' },
      { id: 'door-erase', label: 'Erase', key: 'F', danger: true },
    ],
  },
  {
    id: 'light',
    label: 'Light/Dark',
    colour: GROUP_COLOURS.yellow,
    tools: [
      { id: 'light', label: 'Place Light', key: 'L' },
      { id: 'light-edit', label: 'Edit Light', key: 'J' },
      { id: 'light-erase', label: 'Erase Light', key: 'X', danger: true },
      { id: 'magical-darkness', label: 'Darkness', key: 'M' },
      { id: 'darkness-polygon', label: 'Dark Poly', key: 'G' },
      { id: 'darkness-erase', label: 'Erase Dark', key: 'N', danger: true },
    ],
  },
  {
    id: 'effects',
    label: 'Effects',
    colour: GROUP_COLOURS.cyan,
    tools: [
      { id: 'heavy-fog', label: 'Heavy Fog', key: 'F' },
      { id: 'fog-polygon', label: 'Fog Poly', key: 'H' },
      { id: 'water-circle', label: 'Water', key: 'W' },
      { id: 'water-polygon', label: 'Water Poly', key: 'E' },
      { id: 'zone-feather', label: 'Feather', key: 'Q' },
      { id: 'darkness-erase', label: 'Erase', key: 'N', danger: true },
    ],
  },
  {
    id: 'templates',
    label: 'Templates',
    colour: GROUP_COLOURS.purple,
    tools: [
      { id: 'tpl-cone', label: 'Cone', key: 'U' },
      { id: 'tpl-circle', label: 'Sphere', key: 'I' },
      { id: 'tpl-line', label: 'Line', key: 'K' },
      { id: 'tpl-square', label: 'Cube', key: 'B' },
      { id: 'tpl-edit', label: 'Move/Edit', key: 'Y' },
      { id: 'tpl-erase', label: 'Erase', key: 'V', danger: true },
    ],
  },
  {
    id: 'spawn',
    label: 'Spawn',
    colour: GROUP_COLOURS.green,
    tools: [
      { id: 'spawn-point', label: 'Set Spawn', key: 'Z' },
      { id: 'spawn-named', label: 'Add Named', key: 'X' },
    ],
  },
];

/** The groups and tools a viewer may use (every group for the DM, only Measure for players). */
export function paletteGroups(tools: ReadonlySet<ToolId>): readonly PaletteGroup[] {
  return PALETTE_GROUPS.map((g) => ({ ...g, tools: g.tools.filter((t) => tools.has(t.id)) })).filter((g) => g.tools.length > 0);
}

export const LIGHT_SHAPES = [
  { spread: 360, label: '● Circle', title: 'Omnidirectional (360°)' },
  { spread: 60, label: '◈ Cone', title: 'Narrow beam (60°) — drag sets direction' },
  { spread: 180, label: '◑ Panel', title: 'Half-circle panel (180°) — drag sets direction' },
] as const;

/**
 * The tool a key selects among those the viewer may use: 1–5, and F (either
 * case) for the door eraser. The other palette letters are hints only.
 */
export function shortcutTool(key: string, tools: ReadonlySet<ToolId>): ToolId | undefined {
  const digits: Record<string, ToolId> = { '1': 'pan', '2': 'move', '3': 'ruler', '4': 'cone', '5': 'circle' };
  const tool = digits[key] ?? (key === 'f' || key === 'F' ? 'door-erase' : undefined);
  return tool !== undefined && tools.has(tool) ? tool : undefined;
}

/** Typing in a text field (or, in the DM console, a selection list) keeps its keys. */
export function keyBelongsToField(target: { tagName?: string; isContentEditable?: boolean; type?: string } | null, role: Role): boolean {
  if (!target?.tagName) return false;
  const tag = target.tagName.toUpperCase();
  if (target.isContentEditable) return true;
  if (tag === 'TEXTAREA') return true;
  if (tag === 'SELECT') return role === 'dm';
  if (tag === 'INPUT') {
    const type = (target.type ?? 'text').toLowerCase();
    return !['button', 'checkbox', 'radio', 'range', 'color', 'submit', 'reset', 'file'].includes(type);
  }
  return false;
}
