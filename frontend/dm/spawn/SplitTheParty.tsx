// "Split the Party": pinning a player to a map whatever the DM is viewing.
// Shown only while a player is connected.
import { useSlice } from '../../session';
import { shallowEqual } from '../../shared/store';
import { useRenderCount } from '../../ui/render-count';
import { useDmConsole } from '../console/context';
import { mapName, overrideOption, routablePlayers, routedCount, splitTitle } from './logic';
import './spawn.css';

/** `open` and `onToggle` let the Session tab remember whether the section was folded. */
export function SplitTheParty({ open, onToggle }: { open?: boolean; onToggle?: (open: boolean) => void } = {}) {
  useRenderCount('SplitTheParty');
  const { session, maps } = useDmConsole();
  const allMaps = useSlice(maps, (m) => m);
  const players = useSlice(session.store, (s) => routablePlayers(s.users), shallowEqual);
  const overrides = useSlice(session.store, (s) => s.playerMapOverrides);
  const colours = useSlice(session.store, (s) => s.userColors);
  const gmMapId = useSlice(session.store, (s) => s.session?.map_id ?? null);
  const sessionId = useSlice(session.store, (s) => s.session?.id ?? null);
  if (players.length === 0 || sessionId === null) return null;
  const routed = routedCount(overrides);
  return (
    <details className="dm-section" id="split_the_party" open={open} onToggle={(e) => onToggle?.(e.currentTarget.open)}>
      <summary className="dm-section-title">{splitTitle(routed)}</summary>
      <p className="dm-hint">
        Pin a player to a specific map regardless of which map you&apos;re viewing or where their token is. &quot;Follow GM&quot; reverts
        them to the session&apos;s current map.
      </p>
      {players.map(({ name }) => (
        <div key={name} className="split-row">
          <span style={{ color: colours.get(name) ?? '#ffffff' }}>{name}</span>
          <select
            className="ui-input"
            aria-label={`Map for ${name}`}
            value={overrides.get(name) ?? ''}
            onChange={(e) =>
              session.commands.request('set_player_map_override', {
                sessionId,
                playerName: name,
                mapId: e.target.value === '' ? null : Number(e.target.value),
              })
            }
          >
            <option value="">— Follow GM —</option>
            {allMaps.map((map) => (
              <option key={map.id} value={map.id} title={mapName(map)}>
                {overrideOption(map, gmMapId)}
              </option>
            ))}
          </select>
        </div>
      ))}
      {routed > 0 && (
        <button type="button" className="ui-button" onClick={() => session.commands.request('clear_player_map_overrides', { sessionId })}>
          Clear all ({routed})
        </button>
      )}
    </details>
  );
}
