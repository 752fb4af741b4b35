import { describe, expect, it } from 'vitest';
import type { KeyValueStore } from '../../app/storage';
import { isLoopback, joinLink, lanLink, lanName, spectatorLink, walkUpAddress, type PageLocation } from './links';
import { needsToken } from './players';
import { SECTION_COLLAPSED_KEY, SESSION_SECTIONS, readCollapsed, sectionOpen, toggleSection, writeCollapsed } from './sections';

const page = (href: string): PageLocation => {
  const u = new URL(href);
  return { protocol: u.protocol, hostname: u.hostname, port: u.port, origin: u.origin };
};

function memoryStore(initial: Record<string, string> = {}): KeyValueStore & { data: Record<string, string> } {
  const data = { ...initial };
  return {
    data,
    getItem: (k) => data[k] ?? null,
    setItem: (k, v) => void (data[k] = v),
    removeItem: (k) => void delete data[k],
  } as KeyValueStore & { data: Record<string, string> };
}

describe('links', () => {
  it('join and spectator links follow the page origin', () => {
    expect(joinLink(page('http://127.0.0.1:3001/dm?code=AB12'), 'AB12')).toBe('http://127.0.0.1:3001/play?code=AB12');
    expect(spectatorLink(page('https://table.example:8443/dm'), 'XY')).toBe('https://table.example:8443/spectate?code=XY');
  });
  it.each([
    ['http://127.0.0.1:3004/dm', 'table', 'http://table:3004/play?code=C0DE'],
    ['http://localhost/dm', 'table', 'http://table:80/play?code=C0DE'],
    ['https://vtt.example/dm', 'table.local', 'https://table.local:443/play?code=C0DE'],
    ['http://127.0.0.1:3004/dm', null, null],
  ])('LAN link of %s with name %s', (href, name, expected) => {
    expect(lanLink(page(href), name, 'C0DE')).toBe(expected);
  });
  it.each([
    [{ mdnsName: 'table', mdnsHost: 'table.local' }, 'table'],
    [{ mdnsName: '', mdnsHost: 'table.local' }, 'table.local'],
    [{ mdnsName: '', mdnsHost: '' }, null],
    [null, null],
  ])('LAN name of %o', (version, name) => expect(lanName(version)).toBe(name));
  it.each([
    ['localhost', true],
    ['127.0.0.1', true],
    ['127.1.2.3', true],
    ['[::1]', true],
    ['192.168.1.20', false],
    ['table.local', false],
  ])('%s is loopback: %s', (host, loop) => expect(isLoopback(host)).toBe(loop));
  it.each([
    [
      'the page itself when reached over the network',
      'http://192.168.1.20:3001/dm',
      ['10.0.0.2'],
      'table',
      'http://192.168.1.20:3001/play?code=K1',
    ],
    [
      'the first network address from the desktop window',
      'http://127.0.0.1:3001/dm',
      ['192.168.1.20', '10.0.0.2'],
      'table',
      'http://192.168.1.20:3001/play?code=K1',
    ],
    ['the LAN name when no address is known', 'http://127.0.0.1:3001/dm', [], 'table.local', 'http://table.local:3001/play?code=K1'],
    ['the page link when nothing else is known', 'http://localhost:3001/dm', [], null, 'http://localhost:3001/play?code=K1'],
  ] as const)('walk-up address: %s', (_case, href, addresses, name, expected) => {
    expect(walkUpAddress(page(href), 'K1', { addresses, name })).toBe(expected);
  });
});

describe('section collapse storage', () => {
  it('starts from each section’s own state when nothing is stored', () => {
    const open = SESSION_SECTIONS.map((s) => [s.id, sectionOpen(readCollapsed(memoryStore()), s.id)]);
    expect(open).toEqual([
      ['session_info', true],
      ['connected_players', true],
      ['split_the_party', false],
      ['dice_reference', true],
      ['ai_integration', false],
      ['plugins', true],
    ]);
  });
  it('toggles, stores and reads back, leaving other ids alone', () => {
    const store = memoryStore({ [SECTION_COLLAPSED_KEY]: JSON.stringify({ plugins: true, gone_section: false }) });
    let collapsed = readCollapsed(store);
    expect(sectionOpen(collapsed, 'plugins')).toBe(false);
    collapsed = toggleSection(collapsed, 'session_info');
    collapsed = toggleSection(collapsed, 'ai_integration');
    writeCollapsed(store, collapsed);
    expect(JSON.parse(store.data[SECTION_COLLAPSED_KEY]!)).toEqual({
      plugins: true,
      gone_section: false,
      session_info: true,
      ai_integration: false,
    });
    const back = readCollapsed(store);
    expect(sectionOpen(back, 'session_info')).toBe(false);
    expect(sectionOpen(back, 'ai_integration')).toBe(true);
    expect(sectionOpen(toggleSection(back, 'session_info'), 'session_info')).toBe(true);
  });
  it.each([['not json'], ['[true]'], ['"x"'], ['{"session_info":"yes"}']])('reads %s as nothing stored', (text) => {
    const collapsed = readCollapsed(memoryStore({ [SECTION_COLLAPSED_KEY]: text }));
    expect(sectionOpen(collapsed, 'session_info')).toBe(true);
    expect(sectionOpen(collapsed, 'split_the_party')).toBe(false);
  });
});

describe('+ Token', () => {
  const tokens = [
    { is_player: true, player_name: 'Aria' },
    { is_player: false, player_name: 'Bram' },
  ];
  it.each([
    ['Aria', false],
    ['Bram', true],
    ['Cyl', true],
  ])('%s needs a token: %s', (name, needs) => expect(needsToken(tokens, name)).toBe(needs));
});
