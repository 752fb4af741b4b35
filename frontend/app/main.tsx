import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { createBrowserRouter } from 'react-router';
import { RouterProvider } from 'react-router/dom';
import { getSharedSocket } from '../protocol/socket';
import { routes } from './routes';
import { pluginRegistry } from '../plugins/registry';
import { ServicesContext, type AppServices } from './services';
import { applyWebFonts } from './web-fonts';
import './global.css';

applyWebFonts(document);

const container = document.getElementById('root');
if (!container) throw new Error('index.html has no #root element');

// The socket stays unconnected until a game view joins a session.
const services: AppServices = { socket: getSharedSocket(), plugins: pluginRegistry };

createRoot(container).render(
  <StrictMode>
    <ServicesContext.Provider value={services}>
      <RouterProvider router={createBrowserRouter(routes)} />
    </ServicesContext.Provider>
  </StrictMode>,
);

// After load, so the worker's own downloads never compete with the first paint.
if ('serviceWorker' in navigator) {
  window.addEventListener('load', () => {
    navigator.serviceWorker.register('/sw.js', { scope: '/' }).catch((err: unknown) => {
      console.error('Service worker registration failed:', err);
    });
  });
}
