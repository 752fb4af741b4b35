// The menu of a token (right-click on the stage): send it to another map, at
// that map's default spawn or at one of its named spawn points.
import { useState } from 'react';
import { useSlice } from '../../session';
import { shallowEqual } from '../../shared/store';
import { useRenderCount } from '../../ui/render-count';
import { ContextMenu, MenuHeader, MenuItem } from '../ContextMenu';
import { useDmConsole } from '../console/context';
import { mapName, sendTargets, spawnPointName } from './logic';

const ROOM = { right: 240, bottom: 240 };

export function TokenMenu() {
  useRenderCount('TokenMenu');
  const { session, ui } = useDmConsole();
  const menu = useSlice(ui, (s) => s.tokenMenu);
  const token = useSlice(session.store, (s) => (menu ? s.tokens.find((t) => t.id === menu.id) : undefined));
  if (!menu || !token) return null;
  return <TokenMenuBody key={menu.id} tokenId={token.id} name={token.name} x={menu.x} y={menu.y} />;
}

function TokenMenuBody({ tokenId, name, x, y }: { tokenId: number; name: string; x: number; y: number }) {
  const { session, ui, maps } = useDmConsole();
  const allMaps = useSlice(maps, (m) => m);
  const currentMapId = useSlice(session.store, (s) => s.session?.map_id ?? null);
  const points = useSlice(session.store, (s) => s.spawnPoints, shallowEqual);
  const [sendOpen, setSendOpen] = useState(false);
  const [hoveredMap, setHoveredMap] = useState<number | null>(null);
  const targets = sendTargets(allMaps, currentMapId, points);
  const close = () => ui.dispatch({ type: 'tokenMenu', menu: null });
  const send = (mapId: number, spawnPointId: number | null) => {
    session.commands.request('dm_send_token_to_map', { tokenId, mapId, spawnPointId });
    close();
  };
  return (
    <ContextMenu x={x} y={y} room={ROOM} label="Token" onClose={close}>
      <MenuHeader>{name || 'Token'}</MenuHeader>
      <div className="dm-context-entry">
        <MenuItem arrow onHover={() => setSendOpen(true)} onClick={() => setSendOpen(true)}>
          Send to map
        </MenuItem>
        {sendOpen && (
          <div className="dm-context-submenu" role="menu" aria-label="Send to map">
            {targets.length === 0 && <div className="dm-context-empty">No other maps</div>}
            {targets.map(({ map, points: named }) => (
              <div key={map.id} className="dm-context-entry">
                <MenuItem
                  arrow={named.length > 0}
                  onHover={() => setHoveredMap(map.id)}
                  // A map with named points is chosen in its own submenu.
                  onClick={named.length > 0 ? () => setHoveredMap(map.id) : () => send(map.id, null)}
                >
                  {mapName(map)}
                </MenuItem>
                {named.length > 0 && hoveredMap === map.id && (
                  <div className="dm-context-submenu" role="menu" aria-label={`Spawn points of ${mapName(map)}`}>
                    <MenuItem onClick={() => send(map.id, null)}>Default spawn</MenuItem>
                    {named.map((point) => (
                      <MenuItem key={point.id} onClick={() => send(map.id, point.id)}>
                        {spawnPointName(point)}
                      </MenuItem>
                    ))}
                  </div>
                )}
              </div>
            ))}
          </div>
        )}
      </div>
    </ContextMenu>
  );
}
