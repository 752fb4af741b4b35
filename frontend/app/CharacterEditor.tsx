// /edit-character?id=…: one stored character in the creature editor form, full
// page, for embedding hosts: each save and cancel is signalled to the host.
import { useEffect, useState } from 'react';
import { useLocation } from 'react-router';
import { CreatureForm } from '../creatures/CreatureForm';
import { MISSING_ID, editorPageId, sendCompletionSignal, type CompletionKind, type EditorHostWindow } from '../creatures/logic/editor-page';
import { CustomClassesProvider } from '../plugins/CustomClassesProvider';
import { getCreature } from '../protocol/creatures-http';
import { isPlayerCharacter, type CreatureRecord } from '../rules/creature';

function signalHost(kind: CompletionKind): void {
  const page = window as unknown as Partial<EditorHostWindow>;
  sendCompletionSignal(
    {
      location: window.location,
      postMessage: (message, origin) => window.postMessage(message, origin),
      parent: window.parent === window ? null : window.parent,
      referrer: document.referrer,
      webkit: page.webkit,
      AndroidBridge: page.AndroidBridge,
    },
    kind,
  );
}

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
      <CustomClassesProvider />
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
            signalHost('saved');
          }}
          onCancel={() => signalHost('cancel')}
        />
      )}
    </main>
  );
}
