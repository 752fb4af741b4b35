// The DM console's Map tab: bringing maps in, how the current map is drawn for
// everyone, fog of war, and the session's map library.
import type { ReactNode } from 'react';
import { FogSection } from './FogSection';
import { GridSizeSection, GridStyleSection, TokenLabelsSection } from './GridSections';
import { MapLibrary } from './MapLibrary';
import { UploadSection } from './UploadSection';
import './map-tab.css';
import { useRenderCount } from '../../ui/render-count';

export interface MapTabProps {
  /** The spawn settings, shown between the token labels and the fog of war. */
  spawnSections?: ReactNode;
}

export function MapTab({ spawnSections }: MapTabProps) {
  useRenderCount('MapTab');
  return (
    <div className="map-tab">
      <UploadSection />
      <GridSizeSection />
      <GridStyleSection />
      <TokenLabelsSection />
      {spawnSections}
      <FogSection />
      <MapLibrary />
    </div>
  );
}

export default MapTab;
