// "Upload Battle Map": a map image, or a map export with its walls, doors and
// lights. Each box shows its request's progress and takes nothing while it runs.
import { useState } from 'react';
import { DropBox } from '../../ui';
import { importMapFile, uploadMapFile } from './actions';
import { Section } from './Section';
import { useMapTab } from './useMapTab';
import { useRenderCount } from '../../ui/render-count';

/** The share sent so far while a request runs; null while idle. */
type Running = number | null;

export function UploadSection() {
  useRenderCount('MapTab.Upload');
  const deps = useMapTab();
  const [uploading, setUploading] = useState<Running>(null);
  const [importing, setImporting] = useState<Running>(null);

  const run = async (files: File[], step: typeof uploadMapFile, setRunning: (r: Running) => void) => {
    const file = files[0];
    if (!file || deps.now().sessionId === null) return;
    setRunning(0);
    try {
      await step(deps, file, setRunning);
    } finally {
      setRunning(null);
    }
  };

  return (
    <Section title="Upload Battle Map" className="map-tab-upload">
      <DropBox
        label="Click to upload map image"
        hint="JPG, PNG, WebP up to 100MB"
        accept="image/*"
        progress={uploading ?? undefined}
        busy={uploading !== null && 'Uploading...'}
        onFiles={(files) => void run(files, uploadMapFile, setUploading)}
      />
      <DropBox
        label="Import Dungeondraft (.dd2vtt)"
        hint="Imports map + walls + doors + lights"
        accept=".dd2vtt"
        progress={importing ?? undefined}
        busy={
          importing !== null && (
            <span className="map-tab-busy-text">
              <span>Importing…</span>
              <span className="map-tab-note">Importing walls, doors &amp; lights…</span>
            </span>
          )
        }
        onFiles={(files) => void run(files, importMapFile, setImporting)}
      />
    </Section>
  );
}
