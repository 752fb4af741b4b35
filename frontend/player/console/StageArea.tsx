// The map area: the stage with the player's fog, the player tools of the
// palette, the fade layer and the notice while the DM has set no map.
import { useCallback, useState } from 'react';
import { mapPx } from '../../map/geometry/units';
import { MapStage, ToolPalette, useVision, type StageIntent } from '../../map/stage';
import { useImage } from '../../map/stage/images';
import type { ToolId } from '../../map/tools/tools';
import { capabilitiesOf, useSlice } from '../../session';
import { usePlayerConsole } from './context';
import type { LocalStore } from './local-state';
import type { PlayerRuntime } from './runtime';
import { explainAt } from '../why/explain-at';
import { WhyDarkNotice } from '../why/WhyDark';

interface WhyNotice {
  text: string;
  clientX: number;
  clientY: number;
}

const PLAYER_CAPABILITIES = capabilitiesOf('player');

export function StageArea({ runtime }: { runtime: PlayerRuntime }) {
  const { session } = usePlayerConsole();
  const local: LocalStore = runtime.local;
  const scene = useSlice(runtime.scene, (s) => s);
  const tool = useSlice(local, (s) => s.tool);
  const selectedTokenId = useSlice(local, (s) => s.selectedTokenId);
  const centreOn = useSlice(local, (s) => s.centreOn);
  const faded = useSlice(local, (s) => s.faded);
  const vision = useVision(scene, 'player');
  const { image } = useImage(scene.mapUrl);
  const [why, setWhy] = useState<WhyNotice | null>(null);

  const onIntent = useCallback(
    (intent: StageIntent) => {
      switch (intent.type) {
        case 'selectToken':
          local.update({ selectedTokenId: intent.tokenId });
          return;
        case 'moveToken':
          runtime.moveToken(intent.tokenId, intent.col, intent.row);
          return;
        case 'inspect': {
          // A long press on a dark spot: why this player's token cannot see it.
          const size = image ? { width: mapPx(image.naturalWidth), height: mapPx(image.naturalHeight) } : undefined;
          const text = explainAt(runtime.scene.get(), local.get().ownTokenId, intent.point, size);
          setWhy(text === null ? null : { text, clientX: intent.clientX, clientY: intent.clientY });
          return;
        }
        default:
          session.commands.intent(intent);
      }
    },
    [local, runtime, session, image],
  );
  const onToolChange = useCallback((t: ToolId) => local.update({ tool: t }), [local]);

  return (
    <div className="pc-map-area">
      <MapStage
        role="player"
        capabilities={PLAYER_CAPABILITIES}
        scene={runtime.scene}
        view={{ tool, selectedTokenId }}
        onIntent={onIntent}
        centerOnMapPoint={centreOn}
        vision={vision}
      />
      <ToolPalette activeTool={tool} onToolChange={onToolChange} role="player" tools={PLAYER_CAPABILITIES.tools} />
      {!scene.mapUrl && <p className="pc-waiting">Waiting for the Game Master to set the map...</p>}
      <div className="pc-fade" style={{ opacity: faded ? 1 : 0 }} aria-hidden="true" data-testid="map-fade" />
      {why && <WhyDarkNotice text={why.text} clientX={why.clientX} clientY={why.clientY} onClose={() => setWhy(null)} />}
    </div>
  );
}
