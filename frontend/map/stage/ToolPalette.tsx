// The floating tool bar at the left edge of the map, with one fly-out per
// tool group, and the number-key shortcuts.
import { useEffect, useLayoutEffect, useRef, useState, type CSSProperties } from 'react';
import type { Role } from '../../protocol/records';
import { LIGHT_SHAPES, MAIN_TOOLS, keyBelongsToField, paletteGroups, shortcutTool, type PaletteGroup, type PaletteTool, type ToolId } from '../tools/tools';

const GOLD = '#c9a84c';
const DANGER = '#ef4444';

// Glyphs every system font has, so the bar never shows missing-glyph boxes.
const ICONS: Partial<Record<ToolId | string, string>> = {
  pan: '✥',
  move: '➤',
  ruler: '↔',
  cone: '◸',
  circle: '◯',
  'wall-line': '╱',
  'wall-rect': '▭',
  'wall-polygon': '⬠',
  'wall-circle': '◯',
  'wall-ledge': '⌇',
  'wall-erase': '✕',
  'door-std': '◫',
  'door-erase': '✕',
  light: '☀',
  'light-edit': '✎',
  'light-erase': '✕',
  'magical-darkness': '●',
  'darkness-polygon': '⬟',
  'darkness-erase': '✕',
  'heavy-fog': '☁',
  'fog-polygon': '☁',
  'water-circle': '≈',
  'water-polygon': '≋',
  'zone-feather': '〰',
  'tpl-cone': '◸',
  'tpl-circle': '◯',
  'tpl-line': '━',
  'tpl-square': '◻',
  'tpl-edit': '✥',
  'tpl-erase': '✕',
  'spawn-point': '⚑',
  'spawn-named': '⬡',
  measure: '↔',
  walls: '▦',
  doors: '◫',
  'group-light': '☀',
  effects: '≋',
  templates: '✦',
  spawn: '⚑',
};

export interface ToolPaletteProps {
  activeTool: ToolId;
  onToolChange: (tool: ToolId) => void;
  role: Role;
  /** The tools the viewer may use; the palette shows only these. */
  tools: ReadonlySet<ToolId>;
  lightSpread?: number;
  onLightSpreadChange?: (spread: number) => void;
}

const bar: CSSProperties = {
  position: 'absolute',
  left: 8,
  top: '50%',
  transform: 'translateY(-50%)',
  display: 'flex',
  flexDirection: 'column',
  gap: 4,
  padding: 6,
  alignItems: 'stretch',
  background: 'rgba(22,33,62,0.94)',
  border: '1px solid rgba(201,168,76,0.35)',
  borderRadius: 10,
  zIndex: 10,
  fontFamily: '"Crimson Pro", Georgia, serif',
};

function buttonStyle(active: boolean, colour: string, danger = false): CSSProperties {
  const c = danger ? DANGER : colour;
  return {
    display: 'flex',
    alignItems: 'center',
    gap: 6,
    width: '100%',
    minHeight: 34,
    padding: '4px 8px',
    borderRadius: 6,
    border: `1px solid ${active ? c : 'rgba(255,255,255,0.12)'}`,
    background: active ? (danger ? 'rgba(239,68,68,0.25)' : `${c}33`) : 'rgba(0,0,0,0.25)',
    color: danger ? DANGER : active ? c : '#e2e8f0',
    cursor: 'pointer',
    fontSize: 13,
    textAlign: 'left',
  };
}

function Hint({ k }: { k: string }) {
  return <span style={{ marginLeft: 'auto', opacity: 0.55, fontSize: 11 }}>{k}</span>;
}

/** Narrow screens get icons and key hints only; the label stays in the tooltip. */
function useCompact(): boolean {
  const query = '(max-width: 600px)';
  const [compact, setCompact] = useState(() => window.matchMedia(query).matches);
  useEffect(() => {
    const list = window.matchMedia(query);
    const onChange = () => setCompact(list.matches);
    list.addEventListener('change', onChange);
    return () => list.removeEventListener('change', onChange);
  }, []);
  return compact;
}

export function ToolPalette({ activeTool, onToolChange, role, tools, lightSpread = 360, onLightSpreadChange }: ToolPaletteProps) {
  const [open, setOpen] = useState<string | null>(null);
  const compact = useCompact();
  const root = useRef<HTMLDivElement>(null);

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.ctrlKey || e.metaKey || e.altKey || keyBelongsToField(e.target as HTMLElement | null, role)) return;
      const tool = shortcutTool(e.key, tools);
      if (tool) onToolChange(tool);
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [role, tools, onToolChange]);

  useEffect(() => {
    if (!open) return;
    const onPress = (e: MouseEvent | TouchEvent) => {
      if (!root.current?.contains(e.target as Node)) setOpen(null);
    };
    window.addEventListener('mousedown', onPress);
    window.addEventListener('touchstart', onPress);
    return () => {
      window.removeEventListener('mousedown', onPress);
      window.removeEventListener('touchstart', onPress);
    };
  }, [open]);

  const toolButton = (t: PaletteTool, colour: string, onPick: () => void, inBar = false) => (
    <button
      key={t.id + t.label}
      type="button"
      data-tool={t.id}
      title={`${t.label} (${t.key})`}
      style={buttonStyle(activeTool === t.id, colour, t.danger)}
      onClick={onPick}
    >
      <span aria-hidden style={{ width: 16, textAlign: 'center' }}>{ICONS[t.id]}</span>
      {!(compact && inBar) && <span>{t.label}</span>}
      <Hint k={t.key} />
    </button>
  );

  return (
    <div ref={root} style={bar} data-testid="tool-palette" onMouseDown={(e) => e.stopPropagation()}>
      {MAIN_TOOLS.filter((t) => tools.has(t.id)).map((t) => toolButton(t, GOLD, () => onToolChange(t.id), true))}
      <div style={{ height: 1, background: 'rgba(201,168,76,0.35)', margin: '2px 0' }} />
      {paletteGroups(tools).map((g) => {
        const active = g.tools.find((t) => t.id === activeTool);
        return (
          <div key={g.id} style={{ position: 'relative' }}>
            <button
              type="button"
              data-group={g.id}
              title={g.label}
              aria-expanded={open === g.id}
              style={buttonStyle(Boolean(active), g.colour)}
              onClick={() => setOpen(open === g.id ? null : g.id)}
            >
              <span aria-hidden style={{ width: 16, textAlign: 'center' }}>{ICONS[active?.id ?? (g.id === 'light' ? 'group-light' : g.id)]}</span>
              {!compact && <span>{g.label}</span>}
              <span style={{ marginLeft: 'auto', fontSize: 10 }}>▸</span>
            </button>
            {open === g.id && (
              <FlyOut group={g}>
                {g.tools.map((t) =>
                  toolButton(t, g.colour, () => {
                    onToolChange(t.id);
                    setOpen(null);
                  }),
                )}
                {g.id === 'light' && onLightSpreadChange && (
                  <div style={{ marginTop: 6, color: '#e2e8f0', fontSize: 12 }}>
                    <div style={{ marginBottom: 4, opacity: 0.8 }}>Shape</div>
                    <div style={{ display: 'flex', gap: 4 }}>
                      {LIGHT_SHAPES.map((s) => (
                        <button key={s.spread} type="button" title={s.title} style={buttonStyle(lightSpread === s.spread, g.colour)} onClick={() => onLightSpreadChange(s.spread)}>
                          {s.label}
                        </button>
                      ))}
                    </div>
                    {lightSpread !== 360 && <div style={{ marginTop: 4, opacity: 0.7 }}>Drag to set direction</div>}
                  </div>
                )}
              </FlyOut>
            )}
          </div>
        );
      })}
    </div>
  );
}

/** The fly-out ends 8 px above the window's bottom and scrolls when taller than the window less 16 px. */
function FlyOut({ group, children }: { group: PaletteGroup; children: React.ReactNode }) {
  const ref = useRef<HTMLDivElement>(null);
  const [shift, setShift] = useState(0);
  useLayoutEffect(() => {
    const el = ref.current;
    if (!el) return;
    const rect = el.getBoundingClientRect();
    const overflow = rect.bottom - (window.innerHeight - 8);
    setShift(overflow > 0 ? Math.min(overflow, rect.top - 8) : 0);
  }, []);
  return (
    <div
      ref={ref}
      data-flyout={group.id}
      style={{
        position: 'absolute',
        left: 'calc(100% + 8px)',
        top: -shift,
        display: 'flex',
        flexDirection: 'column',
        gap: 4,
        padding: 6,
        minWidth: 150,
        maxHeight: 'calc(100vh - 16px)',
        overflowY: 'auto',
        background: 'rgba(22,33,62,0.97)',
        border: `1px solid ${group.colour}66`,
        borderRadius: 8,
      }}
    >
      {children}
    </div>
  );
}
