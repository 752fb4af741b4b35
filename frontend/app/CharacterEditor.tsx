// /edit-character?id=…: one stored character in the creature editor form, full page.
// The completion signals to an embedding host come with the host bridge.
import { useEffect, useState } from 'react';
import { useLocation } from 'react-router';
import { CreatureForm } from '../creatures/CreatureForm';
import { MISSING_ID, editorPageId } from '../creatures/logic/editor-page';
import { getCreature } from '../protocol/creatures-http';
import { isPlayerCharacter, type CreatureRecord } from '../rules/creature';

type Load = { state: 'loading' } | { state: 'failed'; error: string } | { state: 'ready'; record: CreatureRecord };

export default function CharacterEditor() {
  const { search } = useLocation();
  const id = editorPageId(search);
  const [load, setLoad] = useState<Load>({ state: 'loading' });
  const [name, setName] = useState('');
  const [savedAt, setSavedAt] = useState<number | undefined>(undefined);

  useEffect(() => {
    if (id === undefined) return;
    const controller = new AbortController();
    void getCreature(id, { signal: controller.signal }).then((result) => {
      if (controller.signal.aborted) return;
      if (result.ok) {
        setName(result.data.name);
        setLoad({ state: 'ready', record: result.data });
      } else setLoad({ state: 'failed', error: result.error });
    });
    return () => controller.abort();
  }, [id]);

  if (id === undefined)
    return (
      <main className="character-editor" data-view="edit-character">
        {MISSING_ID}
      </main>
    );
  return (
    <main className="character-editor" data-view="edit-character">
      <header className="character-editor-head">
        <h1>{name ? `Editing: ${name}` : 'Character Editor'}</h1>
        {savedAt !== undefined && <span className="character-editor-saved">Saved.</span>}
      </header>
      {load.state === 'loading' && <p>Loading character…</p>}
      {load.state === 'failed' && (
        <div className="character-editor-error" role="alert">
          {load.error}
        </div>
      )}
      {load.state === 'ready' && (
        <CreatureForm
          key={savedAt}
          creature={load.record}
          isPlayerCharacter={isPlayerCharacter(load.record)}
          onSave={(record) => {
            // The saved record becomes the new starting point of the form.
            setName(record.name);
            setLoad({ state: 'ready', record });
            setSavedAt(Date.now());
          }}
          onCancel={() => undefined}
        />
      )}
    </main>
  );
}
