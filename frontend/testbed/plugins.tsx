// Joins a session the way a console does (?code, role, name, password), loads
// the plugins into the page's registry and shows what the views read from it:
// the DM panel's plugin tabs, map decorations on a Konva stage, the class list
// and a custom class's resources.
import { useEffect, useState, type ReactNode } from 'react';
import { createRoot } from 'react-dom/client';
import { Layer, Stage } from 'react-konva';
import { pluginLoader } from '../plugins/host';
import { useRegistryVersion, useVisiblePluginTabs } from '../plugins/react';
import { pluginRegistry, readMapDecorations, rulesRegistryOf } from '../plugins/registry';
import { PluginTabContent } from '../plugins/ui/PluginTabContent';
import type { LoadResult } from '../plugins/loader';
import { disablePlugin } from '../protocol/plugins-http';
import { getSharedSocket, joinSession } from '../protocol/socket';
import { classList } from '../rules/catalogue/classes';
import { classResources } from '../rules/derive';

const params = new URLSearchParams(location.search);
const role = params.get('role') === 'player' ? 'player' : 'dm';
const socket = getSharedSocket();

/** What the plugin manager does on Disable: tell the server, then unload the client half. */
async function disable(id: string) {
  const result = await disablePlugin(id);
  if (result.ok) pluginLoader.unloadPlugin(id);
}

function Testbed() {
  const [sessionId, setSessionId] = useState<number | null>(null);
  const [result, setResult] = useState<LoadResult | null>(null);
  const [tabId, setTabId] = useState<string | null>(null);
  useRegistryVersion();
  const tabs = useVisiblePluginTabs();

  useEffect(
    () =>
      joinSession(
        socket,
        role === 'dm'
          ? { sessionCode: params.get('code') ?? '', role, name: params.get('name') ?? role, dmPassword: params.get('password') ?? '' }
          : { sessionCode: params.get('code') ?? '', role, name: params.get('name') ?? role },
        {
          onJoined(payload) {
            const id = payload.state.session.id;
            setSessionId(id);
            void pluginLoader.loadPlugins({ sessionId: id, role, socket, setPanelTab: setTabId }).then(setResult);
          },
        },
      ),
    [],
  );

  if (sessionId === null) return <p>Joining…</p>;
  const rules = rulesRegistryOf(pluginRegistry);
  const active = tabs.find((tab) => tab.id === tabId) ?? tabs[0];
  const decorations = readMapDecorations(pluginRegistry, {
    tokens: [],
    gridSize: 50,
    offsetX: 0,
    offsetY: 0,
    mapWidth: 300,
    mapHeight: 200,
    isPlayer: role === 'player',
    playerTokenId: null,
  });
  return (
    <main>
      <p id="load-result">{result ? JSON.stringify(result) : 'loading'}</p>
      <nav id="tabs">
        {tabs.map((tab) => (
          <button key={tab.id} data-tab={tab.id} onClick={() => setTabId(tab.id)}>
            {tab.label}
          </button>
        ))}
      </nav>
      {/* Player consoles show no DM tabs; the testbed does, so both sides of a relay can be watched. */}
      <section id="tab-content">{active ? <PluginTabContent tab={active} context={{ sessionId, role: 'dm', socket }} /> : null}</section>
      {(result?.loaded ?? []).map((id) => (
        <button key={id} data-disable={id} onClick={() => void disable(id)}>
          Disable {id}
        </button>
      ))}
      <p id="classes">{classList(rules).join(', ')}</p>
      <p id="resources">{JSON.stringify(classResources({ char_class: params.get('class') ?? '', char_level: 5 }, rules))}</p>
      <Stage width={300} height={200} id="stage">
        <Layer listening={false}>{decorations as ReactNode[]}</Layer>
      </Stage>
    </main>
  );
}

createRoot(document.getElementById('root')!).render(<Testbed />);
