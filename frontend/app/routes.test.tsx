import { prerender } from 'react-dom/static';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { describe, expect, it } from 'vitest';
import { routes } from './routes';

/** Resolves once the router has run its loaders (and followed any redirect). */
function settled(router: ReturnType<typeof createMemoryRouter>) {
  return new Promise<void>((resolve) => {
    if (router.state.initialized && router.state.navigation.state === 'idle') resolve();
    const stop = router.subscribe((state) => {
      if (state.initialized && state.navigation.state === 'idle') {
        stop();
        resolve();
      }
    });
  });
}

async function renderAt(path: string) {
  const router = createMemoryRouter(routes, { initialEntries: [path] });
  await settled(router);
  // prerender waits for the on-demand view pieces, so this is what the user ends up seeing.
  const { prelude } = await prerender(<RouterProvider router={router} />);
  return { router, html: await new Response(prelude).text() };
}

describe('routes', () => {
  it.each([
    ['/', 'landing', 'Wyrmhold'],
    ['/?host=1', 'landing', 'Wyrmhold'],
    ['/spectate?code=ABC123', 'spectate', 'Spectator'],
  ])('%s shows the %s view', async (path, view, heading) => {
    const { html } = await renderAt(path);
    expect(html).toContain(`data-view="${view}"`);
    expect(html).toMatch(new RegExp(`<h1[^>]*>${heading}</h1>`));
    expect(html.match(/data-view=/g)).toHaveLength(1);
    expect(html).not.toContain('Loading…');
  });

  it('/dm with a session code shows the DM console connecting', async () => {
    const { html } = await renderAt('/dm?code=ABC123');
    expect(html).toContain('data-view="dm"');
    expect(html).toContain('Connecting as Game Master...');
  });

  it.each([
    ['/play?code=ABC123', 'Joining session'],
    ['/play?code=ABC123&name=Tess', 'Entering the dungeon...'],
  ])('%s shows the player console: %s', async (path, text) => {
    const { html } = await renderAt(path);
    expect(html).toContain('data-view="play"');
    expect(html).toContain(text);
  });

  it.each([
    ['/edit-character', 'Missing ?id=… in URL'],
    ['/edit-character?id=abc', 'Missing ?id=… in URL'],
    ['/edit-character?creatureId=12', 'Loading character…'],
  ])('%s shows the character editor page: %s', async (path, text) => {
    const { html } = await renderAt(path);
    expect(html).toContain('data-view="edit-character"');
    expect(html).toContain(text);
  });

  it.each(['/nowhere', '/dm/extra', '/api', '/dm', '/dm?code=%20', '/play', '/play?session=ABC123'])(
    '%s is replaced by the landing page',
    async (path) => {
      const router = createMemoryRouter(routes, { initialEntries: [path] });
      await settled(router);
      expect(router.state.location.pathname).toBe('/');
      expect(router.state.historyAction).toBe('REPLACE');
      const { prelude } = await prerender(<RouterProvider router={router} />);
      expect(await new Response(prelude).text()).toContain('data-view="landing"');
    },
  );
});
