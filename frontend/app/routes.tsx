import { lazy, Suspense } from 'react';
import { Outlet, replace, type RouteObject } from 'react-router';
import { Landing } from './Landing';

// The game views are separate pieces, fetched the first time their route is shown.
const PlayerView = lazy(() => import('../player/PlayerView'));
const DMView = lazy(() => import('../dm/DMView'));
const SpectatorView = lazy(() => import('../spectator/SpectatorView'));
const CharacterEditor = lazy(() => import('./CharacterEditor'));

function ViewLoading() {
  return <div className="view-loading">Loading…</div>;
}

function Shell() {
  return (
    <Suspense fallback={<ViewLoading />}>
      <Outlet />
    </Suspense>
  );
}

export const routes: RouteObject[] = [
  {
    element: <Shell />,
    children: [
      { index: true, element: <Landing /> },
      { path: 'play', element: <PlayerView /> },
      { path: 'dm', element: <DMView /> },
      { path: 'spectate', element: <SpectatorView /> },
      { path: 'edit-character', element: <CharacterEditor /> },
      // Any other path falls back to the landing page without leaving a history entry.
      { path: '*', loader: () => replace('/') },
    ],
  },
];
