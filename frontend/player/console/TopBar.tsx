// The bar over the map: the session's name and the shown map's, and who is
// playing with the connection dot.
import { useSlice, userColour } from '../../session';
import { usePlayerConsole } from './context';
import type { PlayerRuntime } from './runtime';

export function TopBar({ runtime }: { runtime: PlayerRuntime }) {
  const { session, name } = usePlayerConsole();
  const sessionName = useSlice(session.store, (s) => s.session?.name ?? '');
  const sessionMapName = useSlice(session.store, (s) => s.session?.map_name ?? null);
  const bundleMapName = useSlice(runtime.local, (s) => (s.bundle ? s.bundle.map.name || null : undefined));
  const colour = useSlice(session.store, (s) => userColour(s, name, 'rgb(209,213,219)'));
  const connected = useSlice(session.status, (s) => s.phase === 'joined');
  const mapName = bundleMapName === undefined ? sessionMapName : bundleMapName;

  return (
    <header className="pc-top-bar">
      <span className="pc-title">
        <span className="pc-session-name">{sessionName}</span>
        {mapName && <span className="pc-map-name"> — {mapName}</span>}
      </span>
      <span className="pc-who">
        <span className={connected ? 'pc-dot pc-dot-on' : 'pc-dot pc-dot-off'} role="img" aria-label={connected ? 'Connected' : 'Disconnected'} />
        <span className="pc-player-name" style={{ color: colour }}>
          {name}
        </span>
      </span>
    </header>
  );
}
