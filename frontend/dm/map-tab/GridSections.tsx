// "Grid Size", "Grid Style" and "Token Labels": session-wide drawing settings.
// Each change is stored at once by the session's commands and sent to the table.
import { useMemo } from 'react';
import { ColorField, SliderField } from '../../ui';
import { composeGridColour, gridColourParts } from '../grid-colour';
import {
  GRID_OPACITY_LIMITS,
  GRID_SIZE_LIMITS,
  GRID_THICKNESS_LIMITS,
  NAME_FONT_LIMITS,
  gridSliderValue,
  gridStyleRequest,
  nameFontSize,
  type GridStyle,
} from './logic';
import { gridColourOf, gridSizeOf, gridThicknessOf, nameFontSizeOf } from './selectors';
import { Section } from './Section';
import { useMapTab, useSessionSlice } from './useMapTab';
import { useRenderCount } from '../../ui/render-count';

export function GridSizeSection() {
  useRenderCount('MapTab.GridSize');
  const deps = useMapTab();
  const size = useSessionSlice(gridSizeOf);
  return (
    <Section>
      <SliderField
        className="map-tab-heading-field"
        label={`Grid Size: ${size}px (5ft per square)`}
        showValue={false}
        value={gridSliderValue(size)}
        {...GRID_SIZE_LIMITS}
        marks={['20px', '300px']}
        onChange={(gridSize) => {
          const { sessionId } = deps.now();
          if (sessionId !== null) deps.request('change_grid_size', { sessionId, gridSize });
        }}
      />
    </Section>
  );
}

export function GridStyleSection() {
  useRenderCount('MapTab.GridStyle');
  const deps = useMapTab();
  const colour = useSessionSlice(gridColourOf);
  const thickness = useSessionSlice(gridThicknessOf);
  const parts = useMemo(() => gridColourParts(colour), [colour]);

  const change = (part: Partial<GridStyle>) => {
    const { sessionId } = deps.now();
    if (sessionId === null) return;
    deps.request('change_grid_style', { sessionId, ...gridStyleRequest({ ...parts, thickness }, part) });
  };

  return (
    <Section title="Grid Style">
      <ColorField label="Colour" value={parts.hex} onChange={(hex) => change({ hex })}>
        <span className="map-tab-grid-strip" style={{ background: composeGridColour(parts) }} aria-hidden="true" />
      </ColorField>
      <SliderField
        label="Opacity"
        value={parts.opacity}
        {...GRID_OPACITY_LIMITS}
        format={(v) => `${Math.round(v * 100)}%`}
        onChange={(opacity) => change({ opacity })}
      />
      <SliderField
        label="Thickness"
        value={thickness}
        {...GRID_THICKNESS_LIMITS}
        format={(v) => `${v}px`}
        marks={['Thin', 'Thick']}
        onChange={(t) => change({ thickness: t })}
      />
    </Section>
  );
}

export function TokenLabelsSection() {
  useRenderCount('MapTab.TokenLabels');
  const deps = useMapTab();
  const fontSize = useSessionSlice(nameFontSizeOf);
  return (
    <Section title="Token Labels">
      <SliderField
        label="Name font size"
        value={fontSize}
        min={NAME_FONT_LIMITS.min}
        max={NAME_FONT_LIMITS.max}
        step={NAME_FONT_LIMITS.step}
        format={(v) => `${v}px`}
        marks={['Small', 'Large']}
        onChange={(value) => {
          const { sessionId } = deps.now();
          if (sessionId !== null) deps.request('change_token_name_font_size', { sessionId, tokenNameFontSize: nameFontSize(value) });
        }}
      />
      <p className="map-tab-note">HP text and bar height scale to half the name size automatically. Synced to all players.</p>
    </Section>
  );
}
