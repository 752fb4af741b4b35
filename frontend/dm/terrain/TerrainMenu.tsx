// The menu of a placed terrain piece (right-click on the stage): scale,
// rotate, hide or reveal, delete. Every entry closes it.
import { useSlice } from '../../session';
import { useRenderCount } from '../../ui/render-count';
import { ContextMenu, MenuHeader, MenuItem } from '../ContextMenu';
import { useDmConsole } from '../console/context';
import { GROW, rotatedQuarter, scaled, SHRINK, TERRAIN_MENU_LABELS, terrainMenuEntries, type TerrainMenuEntry } from './logic';

const ROOM = { right: 220, bottom: 240 };

export function TerrainMenu() {
  useRenderCount('TerrainMenu');
  const { session, ui, terrainLibrary } = useDmConsole();
  const menu = useSlice(ui, (s) => s.terrainMenu);
  const piece = useSlice(session.store, (s) => (menu ? s.terrain.find((t) => t.id === menu.id) : undefined));
  const library = useSlice(terrainLibrary, (l) => l);
  if (!menu || !piece) return null;
  // Placed pieces carry their artwork's path, which names the library piece they came from.
  const name = library.find((l) => l.image_path === piece.lib_image_path)?.name || 'Terrain';
  const close = () => ui.dispatch({ type: 'terrainMenu', menu: null });
  const run = (entry: TerrainMenuEntry) => {
    const { commands } = session;
    switch (entry) {
      case 'shrink':
      case 'grow':
        commands.request('resize_terrain', { id: piece.id, ...scaled(piece, entry === 'grow' ? GROW : SHRINK) });
        break;
      case 'rotate':
        commands.request('resize_terrain', { id: piece.id, ...rotatedQuarter(piece) });
        break;
      case 'hide':
      case 'reveal':
        commands.request('reveal_terrain', { id: piece.id, isRevealed: !piece.is_revealed });
        break;
      case 'delete':
        commands.request('remove_terrain', { id: piece.id });
        break;
    }
    close();
  };
  return (
    <ContextMenu x={menu.x} y={menu.y} room={ROOM} label="Terrain" onClose={close}>
      <MenuHeader>{name}</MenuHeader>
      {terrainMenuEntries(piece).map((entry) => (
        <MenuItem key={entry} danger={entry === 'delete'} onClick={() => run(entry)}>
          {TERRAIN_MENU_LABELS[entry]}
        </MenuItem>
      ))}
    </ContextMenu>
  );
}
