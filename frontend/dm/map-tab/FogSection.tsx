// "Fog of War": ambient light, the players' fog switch, its edge and colour,
// and the "Clear all" actions for what blocks or lights the players' view.
import { useId } from 'react';
import { ColorField, SliderField } from '../../ui';
import { shallowEqual } from '../../session';
import { clearAll } from './actions';
import { AMBIENT_LEVELS, FOG_FEATHER_LIMITS, fogColourChange, pickerColour, visibleClearActions } from './logic';
import { ambientLightOf, fogColourOf, fogEnabledOf, fogFeatherOf, mapCountsOf } from './selectors';
import { Section } from './Section';
import { useMapTab, useSessionSlice } from './useMapTab';
import { useRenderCount } from '../../ui/render-count';

function AmbientLight() {
  useRenderCount('MapTab.AmbientLight');
  const deps = useMapTab();
  const active = useSessionSlice(ambientLightOf);
  const labelId = useId();
  const level = AMBIENT_LEVELS.find((l) => l.value === active) ?? AMBIENT_LEVELS[0]!;
  return (
    <div className="map-tab-group" role="group" aria-labelledby={labelId}>
      <div id={labelId} className="map-tab-label">
        Ambient Light
      </div>
      <div className="map-tab-ambient">
        {AMBIENT_LEVELS.map((l) => (
          <button
            key={l.value}
            type="button"
            className="ui-button map-tab-ambient-button"
            aria-pressed={l.value === active}
            title={l.tooltip}
            onClick={() => {
              const { sessionId } = deps.now();
              if (sessionId !== null) deps.request('set_ambient_light', { sessionId, ambientLight: l.value });
            }}
          >
            <span aria-hidden="true">{l.icon}</span> {l.label}
          </button>
        ))}
      </div>
      <p className="map-tab-note" aria-live="polite">
        {level.description}
      </p>
    </div>
  );
}

function FogSwitch() {
  useRenderCount('MapTab.FogSwitch');
  const deps = useMapTab();
  const on = useSessionSlice(fogEnabledOf);
  const id = useId();
  return (
    <div className="map-tab-switch-row">
      <div>
        <div id={`${id}-label`} className="map-tab-label">
          Player Fog of War
        </div>
        <div id={`${id}-note`} className="map-tab-note">
          Players see only what their tokens can see
        </div>
      </div>
      {/* Shows the fog as the server reports it: the request changes nothing until `fow_changed`. */}
      <button
        type="button"
        role="switch"
        className="map-tab-switch"
        aria-checked={on}
        aria-labelledby={`${id}-label`}
        aria-describedby={`${id}-note`}
        onClick={() => {
          const { sessionId } = deps.now();
          if (sessionId !== null) deps.request('toggle_fow', { sessionId });
        }}
      >
        <span className="map-tab-switch-knob" />
      </button>
    </div>
  );
}

function FogLook() {
  useRenderCount('MapTab.FogLook');
  const deps = useMapTab();
  const feather = useSessionSlice(fogFeatherOf);
  const colour = useSessionSlice(fogColourOf);
  const applyColour = (typed: string) => {
    const { sessionId } = deps.now();
    const { stored, send } = fogColourChange(typed);
    // The session keeps only colours it can draw, so one that is not sent is not kept either.
    if (sessionId !== null && send) deps.request('set_fow_color', { sessionId, color: stored });
  };
  return (
    <>
      <SliderField
        label="Edge feather"
        value={feather}
        min={FOG_FEATHER_LIMITS.min}
        max={FOG_FEATHER_LIMITS.max}
        step={FOG_FEATHER_LIMITS.step}
        onChange={(blur) => {
          const { sessionId } = deps.now();
          if (sessionId !== null) deps.request('set_fow_blur', { sessionId, blur });
        }}
      />
      <ColorField label="Fog colour" value={pickerColour(colour)} title="Visible only when Fog of War is on" onChange={applyColour}>
        <button type="button" className="ui-button" title="Reset to default black" onClick={() => applyColour('#000000')}>
          Reset
        </button>
      </ColorField>
    </>
  );
}

function ClearButtons() {
  useRenderCount('MapTab.ClearButtons');
  const deps = useMapTab();
  const counts = useSessionSlice(mapCountsOf, shallowEqual);
  const actions = visibleClearActions(counts);
  if (actions.length === 0) return null;
  return (
    <div className="map-tab-clear">
      {actions.map((action) => (
        <button key={action.event} type="button" className="ui-button map-tab-danger" onClick={() => void clearAll(deps, action)}>
          {action.label(counts[action.kind])}
        </button>
      ))}
    </div>
  );
}

export function FogSection() {
  return (
    <Section title="Fog of War">
      <AmbientLight />
      <FogSwitch />
      <FogLook />
      <p className="map-tab-hint">
        Use the wall tools (W, R, P, O) in the left toolbar to draw LOS barriers. The GM always sees the full map.
      </p>
      <ClearButtons />
    </Section>
  );
}
