// The item library over HTTP. It holds only the SRD's public items and never
// changes while the server runs, so it is open to every page and made once.
import express from 'express';
import { itemLibraryJson } from '../library/items';

export function itemLibraryRoutes(): express.Router {
  // Built here so that a broken library stops the server at start.
  const body = itemLibraryJson();
  const router = express.Router();
  router.get('/item-library', (_req, res) => {
    res.type('application/json').send(body);
  });
  return router;
}
