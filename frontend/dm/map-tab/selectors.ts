// The slices of the session the Map tab's sections read: each section
// re-renders for its own settings, never for a token moving.
import type { SessionViewState } from '../../map/model/reducers';
import { SESSION_DEFAULTS, type SessionRecord } from '../../protocol/records';
import type { MapCounts } from './logic';

type Setting = keyof typeof SESSION_DEFAULTS;

const setting =
  <K extends Setting>(key: K) =>
  (state: SessionViewState): SessionRecord[K] =>
    state.session ? state.session[key] : (SESSION_DEFAULTS[key] as SessionRecord[K]);

export const sessionIdOf = (state: SessionViewState): number | null => state.session?.id ?? null;
export const mapIdOf = setting('map_id');
export const gridSizeOf = setting('grid_size');
export const gridColourOf = setting('grid_color');
export const gridThicknessOf = setting('grid_thickness');
export const nameFontSizeOf = setting('token_name_font_size');
export const ambientLightOf = setting('ambient_light');
export const fogEnabledOf = setting('fow_enabled');
export const fogFeatherOf = setting('fow_blur');
export const fogColourOf = setting('fow_color');

/** What the "Clear all" buttons count; read with shallowEqual. */
export const mapCountsOf = (state: SessionViewState): MapCounts => ({
  walls: state.walls.length,
  doors: state.doors.length,
  lights: state.lights.length,
  zones: state.magicalDarkness.length,
});
