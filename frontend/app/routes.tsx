import { lazy, Suspense } from 'react';
import { Outlet, replace, type RouteObject } from 'react-router';
import { Landing } from './landing/Landing';
import { ViewPlaceholder } from './ViewPlaceholder';

// The game views are separate pieces, fetched the first time their route is shown;
// each piece is named after its module (DMView-<hash>.js and so on).
const PlayerView = lazy(() => import('../player/PlayerView'));
const DMView = lazy(() => import('../dm/DMView'));
const SpectatorView = lazy(() => import('../spectator/SpectatorView'));
const CharacterEditor = lazy(() => import('./CharacterEditor'));

function ViewLoading() {
  return <div className="view-loading">Loading…</div>;
}

// A piece that cannot be fetched (offline, or a build replaced under an open page).
function ViewFailed() {
  return (
    <ViewPlaceholder
      view="failed"
      title="Wyrmhold"
      note="This view could not be loaded. Check the connection to the game server and reload the page."
    />
  );
}

function Shell() {
  return (
    <Suspense fallback={<ViewLoading />}>
      <Outlet />
    </Suspense>
  );
}

const needsCode = ({ request }: { request: Request }) => (new URL(request.url).searchParams.get('code')?.trim() ? null : replace('/'));

export const routes: RouteObject[] = [
  {
    element: <Shell />,
    errorElement: <ViewFailed />,
    children: [
      { index: true, element: <Landing /> },
      // No session code: back to the lobby before anything opens a socket.
      { path: 'play', element: <PlayerView />, loader: needsCode },
      { path: 'dm', element: <DMView />, loader: needsCode },
      { path: 'spectate', element: <SpectatorView /> },
      { path: 'edit-character', element: <CharacterEditor /> },
      // Any other path falls back to the landing page without leaving a history entry.
      { path: '*', loader: () => replace('/') },
    ],
  },
];
