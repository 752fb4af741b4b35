// The map stage with the tool palette, the placement banners and the
// empty-map hint. Stage intents go to the console's own answer first
// (selections, editors, placements), then to the commands.
import { useCallback, useMemo, useState } from 'react';
import { DEFAULT_VIEW, MapStage, ToolPalette, type StageCameraControl, type StageIntent, type StageView } from '../../map/stage';
import { TvAreaOverlay } from '../tv-camera';
import { capabilitiesOf, deriveStore, stageSceneSelector, useSlice } from '../../session';
import { sliceMemo, shallowEqual } from '../../shared/store';
import { markerIcon, markerTypeLabel } from '../marker-types';
import { useDmConsole } from './context';
import { placesToken, viewIntent, withConsoleDefaults } from './intents';
import { LIGHT_SPREAD, type DmUiState, type LightShape } from './ui-state';
import { useRenderCount } from '../../ui/render-count';

const DM_CAPABILITIES = capabilitiesOf('dm');

const SPREAD_SHAPE: Readonly<Record<number, LightShape>> = { 360: 'circle', 60: 'cone', 180: 'panel' };

const stageViewOf = sliceMemo(
  (ui: DmUiState): StageView => ({
    ...DEFAULT_VIEW,
    tool: ui.tool,
    selectedTokenId: ui.selectedTokenId,
    selectedTemplateId: ui.selectedTemplateId,
    selectedTerrainId: ui.selectedTerrainId,
    placingToken: placesToken(ui),
    pendingTerrain: ui.placement?.kind === 'terrain' ? ui.placement.piece : null,
    lightSpread: LIGHT_SPREAD[ui.lightShape],
  }),
  shallowEqual,
);

const hasMapImage = (s: { session: { map_image: string | null } | null }) => Boolean(s.session?.map_image);

export function StageArea() {
  useRenderCount('StageArea');
  const { session, ui } = useDmConsole();
  const scene = useMemo(() => deriveStore(session.store, stageSceneSelector('dm')), [session]);
  const view = useSlice(ui, stageViewOf);
  const placement = useSlice(ui, (s) => s.placement);
  const hasMap = useSlice(session.store, hasMapImage);
  const centreOn = useSlice(ui, (s) => s.centreOn);
  // The TV's rectangle is drawn in the stage's camera.
  const [stageCamera, setStageCamera] = useState<StageCameraControl | null>(null);

  const onIntent = useCallback(
    (intent: StageIntent) => {
      const answer = viewIntent(intent, ui.get(), session.store.get());
      if (!answer) {
        session.commands.intent(withConsoleDefaults(intent));
        return;
      }
      for (const action of answer.actions) ui.dispatch(action);
      if (answer.forward) session.commands.intent(withConsoleDefaults(intent));
      if (answer.request) session.commands.request(answer.request.event, answer.request.payload as never);
    },
    [session, ui],
  );

  return (
    <div className={`dm-map-area${placement && placement.kind !== 'spawn' ? ' dm-placing' : ''}`}>
      <MapStage
        role="dm"
        capabilities={DM_CAPABILITIES}
        scene={scene}
        view={view}
        onIntent={onIntent}
        fitToMap
        centerOnMapPoint={centreOn}
        cameraControl={setStageCamera}
      />
      <TvAreaOverlay camera={stageCamera} />
      <ToolPalette
        activeTool={view.tool}
        onToolChange={(tool) => ui.dispatch({ type: 'tool', tool })}
        role="dm"
        tools={DM_CAPABILITIES.tools}
        lightSpread={view.lightSpread}
        onLightSpreadChange={(spread) => ui.dispatch({ type: 'lightShape', shape: SPREAD_SHAPE[spread] ?? 'circle' })}
      />
      {placement?.kind === 'creature' && (
        <PlacementBanner onClose={() => ui.dispatch({ type: 'placed' })}>Click on the map to place {placement.name}</PlacementBanner>
      )}
      {placement?.kind === 'marker' && (
        <PlacementBanner onClose={() => ui.dispatch({ type: 'placed' })}>
          <span aria-hidden="true">{markerIcon(placement.markerType)}</span> Click map to place {markerTypeLabel(placement.markerType)}{' '}
          marker
        </PlacementBanner>
      )}
      {placement?.kind === 'terrain' && (
        <PlacementBanner onClose={() => ui.dispatch({ type: 'placed' })}>Click map to place {placement.piece.name}</PlacementBanner>
      )}
      {view.tool === 'spawn-named' && (
        <PlacementBanner label="Stop drawing" onClose={() => ui.dispatch({ type: 'tool', tool: 'pan' })}>
          Click to place vertices · Enter to finish · Esc to cancel
        </PlacementBanner>
      )}
      {!hasMap && placement?.kind !== 'creature' && <p className="dm-map-hint">Upload a battle map in the Map panel</p>}
    </div>
  );
}

function PlacementBanner({
  children,
  onClose,
  label = 'Stop placing',
}: {
  children: React.ReactNode;
  onClose: () => void;
  label?: string;
}) {
  return (
    <div className="dm-placement-banner" role="status">
      <span>{children}</span>
      <button type="button" className="dm-banner-close" aria-label={label} onClick={onClose}>
        ×
      </button>
    </div>
  );
}
